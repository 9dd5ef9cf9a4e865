// The real message box of the questions before a save: its buttons, the one it starts on, and
// the answer each gives, Escape included.
#include "qt_platform_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Records what the box showed, with "&" mnemonic markers removed. `defaultButton` stays empty when
// the box has no default button.
struct Shown
{
    QStringList buttons;
    QString defaultButton;
};

// Shows the message and, once it is up, notes its buttons and answers with `answer`.
MessageAnswer answerMessage(MessageButtons buttons, MessageAnswer defaultAnswer, Shown& shown,
                            const std::function<void(QMessageBox&)>& answer)
{
    // The zero-delay timer runs only once an event loop turns, which here is while `showMessage`
    // has the box up. `shown` and `answer` are captured by reference, so the timer must fire
    // before `answerMessage` returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        for (QAbstractButton* button : box->buttons())
            shown.buttons.append(button->text().remove(u'&'));
        // The buttons are sorted so that layout order does not matter; the expected lists are
        // therefore alphabetical, for example Cancel, Overwrite, Save As....
        shown.buttons.sort();
        if (box->defaultButton())
            shown.defaultButton = box->defaultButton()->text().remove(u'&');
        answer(*box);
    });
    QtPlatformServices services;
    return services.showMessage(u"Question"_s, buttons, defaultAnswer, u"Annalex"_s);
}

std::function<void(QMessageBox&)> clickOn(const QString& text)
{
    // Clicks the first button whose text, without "&", equals `text`, and returns at once. A
    // failure is added only when no button matches.
    return [text](QMessageBox& box) {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text().remove(u'&') == text)
                return button->click();
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    };
}

void pressEscape(QMessageBox& box)
{
    // The answer Escape gives comes from the box's escape button, not from its default button.
    QTest::keyClick(&box, Qt::Key_Escape);
}

TEST(MessageButtonsTest, ChoicesBeforeASaveAnswerAsNamedAndEscapeCancels)
{
    struct Answer
    {
        std::function<void(QMessageBox&)> answer;
        MessageAnswer expected;
    };
    struct Case
    {
        MessageButtons buttons;
        QStringList shown;
        std::vector<Answer> answers;
    };
    // In both sets of buttons Escape must give Cancel, and the default passed in is Cancel, so the
    // box must start on Cancel.
    const Case cases[] = {
        {MessageButtons::OverwriteSaveAsCancel,
         {u"Cancel"_s, u"Overwrite"_s, u"Save As..."_s},
         {{clickOn(u"Overwrite"_s), MessageAnswer::Overwrite},
          {clickOn(u"Save As..."_s), MessageAnswer::SaveAs},
          {clickOn(u"Cancel"_s), MessageAnswer::Cancel},
          {pressEscape, MessageAnswer::Cancel}}},
        {MessageButtons::SaveAsSaveHereCancel,
         {u"Cancel"_s, u"Save As..."_s, u"Save Here"_s},
         {{clickOn(u"Save Here"_s), MessageAnswer::SaveHere},
          {clickOn(u"Save As..."_s), MessageAnswer::SaveAs},
          {pressEscape, MessageAnswer::Cancel}}},
    };
    for (const Case& c : cases) {
        for (const Answer& a : c.answers) {
            Shown shown;
            EXPECT_EQ(answerMessage(c.buttons, MessageAnswer::Cancel, shown, a.answer), a.expected);
            EXPECT_EQ(shown.buttons, c.shown);
            EXPECT_EQ(shown.defaultButton, u"Cancel"_s);
        }
    }
}

TEST(MessageButtonsTest, YesNoAnswerAsNamedAndEscapeSaysNo)
{
    Shown shown;
    EXPECT_EQ(answerMessage(MessageButtons::YesNo, MessageAnswer::Yes, shown, clickOn(u"Yes"_s)),
              MessageAnswer::Yes);
    EXPECT_EQ(shown.buttons, (QStringList{u"No"_s, u"Yes"_s}));
    EXPECT_EQ(shown.defaultButton, u"Yes"_s);
    Shown escaped;
    // Escape gives No even though the box starts on Yes.
    EXPECT_EQ(answerMessage(MessageButtons::YesNo, MessageAnswer::Yes, escaped, pressEscape),
              MessageAnswer::No);
}

} // namespace
