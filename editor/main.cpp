#include "form1.h"
#include "qt_platform_services.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Annalex"));
    QApplication::setApplicationName(QStringLiteral("Annalex"));
    QtPlatformServices platform;
    Form1 window(platform);
    platform.setOwner(&window);
    window.showWithSavedGeometry();
    return QApplication::exec();
}
