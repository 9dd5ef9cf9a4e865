// The About box: where it is placed, what it shows, and that it is modal and closed by Enter.
#include "dialog_placement.h"
#include "form_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <optional>

using namespace Qt::Literals::StringLiterals;

// Found by GoogleTest beside QPoint, to print positions in failure messages.
void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

namespace {

TEST(DialogPlacement, CentresTheDialogsFrameOnTheMainWindowsFrame)
{
    const struct
    {
        QRect mainWindow;
        QSize box;
        QPoint position;
    } cases[] = {
        {{0, 0, 1024, 768}, {276, 105}, {374, 331}},
        {{300, 200, 800, 600}, {276, 106}, {562, 447}},
        {{-50, 10, 276, 105}, {276, 105}, {-50, 10}},
    };
    for (const auto& [mainWindow, box, position] : cases) {
        EXPECT_EQ(centredPosition(mainWindow, box), position)
            << mainWindow.width() << 'x' << mainWindow.height();
    }
}

// What the About box showed while it was open.
struct OpenBox
{
    QPoint position;
    QSize size;
    const QWidget* owner = nullptr;
    QString title;
    QString product;
    QString maker;
    QString version;
    bool okIsDefault = false;
    bool closedByEnter = false;
};

class AboutBoxTest : public FormTest
{
protected:
    // Help, About: looks at the box once it is open, then presses Enter in it.
    std::optional<OpenBox> showAboutBox()
    {
        std::optional<OpenBox> seen;
        QTimer answer;
        answer.setSingleShot(true);
        QObject::connect(&answer, &QTimer::timeout, [&seen] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            const auto text = [box](const char* label) {
                return box->findChild<QLabel*>(QLatin1StringView(label))->text();
            };
            seen = OpenBox{
                box->pos(),          box->frameGeometry().size(),
                box->parentWidget(), box->windowTitle(),
                text("Label1"),      text("Label2"),
                text("Label3"),      box->findChild<QPushButton*>(u"Command1"_s)->isDefault()};
            QTest::keyClick(box, Qt::Key_Return);
            seen->closedByEnter = !box->isVisible();
            // A box that Enter left open is closed here, so that the test can go on.
            if (box->isVisible())
                box->reject();
        });
        answer.start(0);
        triggerMenu("mnuAbout");
        return seen;
    }
};

TEST_F(AboutBoxTest, IsAModalBoxOwnedByTheMainWindowThatEnterCloses)
{
    const std::optional<OpenBox> box = showAboutBox();

    ASSERT_TRUE(box) << "no modal About box was open";
    EXPECT_EQ(box->owner, &form);
    EXPECT_EQ(box->title, u"Annalex"_s);
    EXPECT_EQ(box->product, u"Annalex(TM) for Tavorin(TM)"_s);
    EXPECT_FALSE(box->maker.isEmpty());
    EXPECT_TRUE(QRegularExpression(u"^Version \\d+\\.\\d+"_s).match(box->version).hasMatch())
        << box->version.toStdString();
    EXPECT_TRUE(box->okIsDefault);
    EXPECT_TRUE(box->closedByEnter);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(AboutBoxTest, StandsCentredOnTheMainWindow)
{
    form.resize(900, 700);
    form.move(300, 200);
    ASSERT_NE(form.frameGeometry().topLeft(), QPoint(0, 0));

    const std::optional<OpenBox> box = showAboutBox();

    ASSERT_TRUE(box);
    EXPECT_EQ(box->position, centredPosition(form.frameGeometry(), box->size));
}

TEST_F(AboutBoxTest, WithTheMainWindowMaximizedStandsInTheMiddleOfTheScreen)
{
    form.showMaximized();
    const QRect screen = form.screen()->availableGeometry();
    ASSERT_TRUE(QTest::qWaitFor([this, screen] { return form.frameGeometry() == screen; }))
        << form.frameGeometry().width() << 'x' << form.frameGeometry().height();
    const QPoint middle = screen.center();

    const std::optional<OpenBox> box = showAboutBox();

    ASSERT_TRUE(box);
    // Halving each size may round by half a pixel each.
    const QPoint offset = QRect(box->position, box->size).center() - middle;
    EXPECT_LE(std::abs(offset.x()), 1) << "across";
    EXPECT_LE(std::abs(offset.y()), 1) << "down";
}

} // namespace
