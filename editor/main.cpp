#include "command_line.h"
#include "form1.h"
#include "help_commands.h"
#include "qt_platform_services.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Annalex"));
    QApplication::setApplicationName(QStringLiteral("Annalex"));
    QApplication::setApplicationVersion(QStringLiteral(ANNALEX_VERSION));
    // Read before the application object connects to the display, which a terminal may lack.
    const QString file =
        startUpFile(commandLineArguments(argc, argv),
                    HelpCommands::helpPage(QtPlatformServices::programFileFolderPath()));
    QApplication application(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral(ANNALEX_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(ANNALEX_APP_ID)));
    QtPlatformServices platform;
    Form1 window(platform);
    platform.setOwner(&window);
    window.showWithSavedGeometry();
    // Unsaved work left by a crash is offered, and the file named opened, once the event loop
    // runs, so that the window stands in its place before any message is centred on it.
    QTimer::singleShot(0, &window, [&window, file] { window.openAtStart(file); });
    return QApplication::exec();
}
