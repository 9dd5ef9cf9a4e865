/*
 * Checks the ScriptedPlatformServices test double. It answers message boxes and file dialogs from
 * queues that the test fills, and records each request it receives. It keeps settings in a map and
 * counts wait-pointer calls. Once a queue is empty it falls back to the message's default button,
 * or to a cancelled dialog.
 */
#include "qt_printers.h"
#include "scripted_platform_services.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ScriptedPlatformServices, AnswersMessagesInTurnThenWithTheDefaultButton)
{
    ScriptedPlatformServices platform(u"/program"_s);
    // Two answers for four messages, so the third and the fourth take their default buttons.
    platform.messageAnswers << MessageAnswer::No << MessageAnswer::Cancel;
    // The program calls through the interface, which holds the default arguments.
    PlatformServices& services = platform;
    QStringList seenWhenShown;
    // The hook runs as each message is shown. seenWhenShown matching messageTexts shows that it
    // runs once per message, in order.
    platform.onMessage = [&seenWhenShown](const ScriptedPlatformServices::Message& message) {
        seenWhenShown.append(message.text);
    };

    EXPECT_EQ(services.showMessage(u"first"_s, MessageButtons::YesNoCancel, MessageAnswer::Yes),
              MessageAnswer::No);
    EXPECT_EQ(services.showMessage(u"second"_s, MessageButtons::OkCancel, MessageAnswer::Ok),
              MessageAnswer::Cancel);
    EXPECT_EQ(services.showMessage(u"third"_s, MessageButtons::YesNoCancel, MessageAnswer::Yes),
              MessageAnswer::Yes);
    // With no buttons or default given, the interface's defaults make the answer Ok and the title
    // Annalex.
    EXPECT_EQ(services.showMessage(u"fourth"_s), MessageAnswer::Ok);

    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"first"_s, u"second"_s, u"third"_s, u"fourth"_s}));
    EXPECT_EQ(seenWhenShown, platform.messageTexts());
    EXPECT_EQ(platform.messages[1].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(platform.messages[3].title, u"Annalex"_s);
}

TEST(ScriptedPlatformServices, FileDialogsWithoutAnAnswerAreCancelled)
{
    ScriptedPlatformServices platform(u"/program"_s);
    platform.fileDialogAnswers.enqueue(u"/data/one.hst"_s);
    FileDialogOptions options;
    options.title = u"Open"_s;

    EXPECT_EQ(platform.askOpenFileName(options), u"/data/one.hst"_s);
    // The queue held only one answer, so the save dialog returns an empty string, as if cancelled.
    EXPECT_EQ(platform.askSaveFileName(options), QString());
    ASSERT_EQ(platform.fileDialogs.size(), 2);
    EXPECT_FALSE(platform.fileDialogs[0].forSaving);
    EXPECT_TRUE(platform.fileDialogs[1].forSaving);
    // The record keeps the options passed in, here the same object given to both calls.
    EXPECT_EQ(platform.fileDialogs[1].options.title, u"Open"_s);
}

TEST(ScriptedPlatformServices, KeepsSettingsUnlessTheyAreMadeUnwritable)
{
    ScriptedPlatformServices platform(u"/program"_s);
    EXPECT_EQ(platform.readSetting(u"Editor"_s, u"Recent"_s, u"File1"_s, u"none"_s), u"none"_s);
    EXPECT_TRUE(platform.writeSetting(u"Editor"_s, u"Recent"_s, u"File1"_s, u"/a.hst"_s));
    EXPECT_EQ(platform.readSetting(u"Editor"_s, u"Recent"_s, u"File1"_s, u"none"_s), u"/a.hst"_s);

    platform.settingsWritable = false;
    EXPECT_FALSE(platform.writeSetting(u"Editor"_s, u"Recent"_s, u"File1"_s, u"/b.hst"_s));
    // Settings are stored under group, section and key joined by slashes. The refused write leaves
    // the stored value as it was.
    EXPECT_EQ(platform.settings.value(u"Editor/Recent/File1"_s), u"/a.hst"_s);
    // Both writes are recorded, the refused one included.
    EXPECT_EQ(platform.settingsWrites.size(), 2);
}

TEST(ScriptedPlatformServices, RecordsTheWaitPointerWithoutGoingBelowZero)
{
    ScriptedPlatformServices platform(u"/program"_s);
    // A false at depth 0 stays at 0, two trues make 2 and one false brings it to 1.
    // waitPointerShown counts only the trues.
    platform.setWaitPointer(false);
    platform.setWaitPointer(true);
    platform.setWaitPointer(true);
    platform.setWaitPointer(false);
    EXPECT_EQ(platform.waitPointerDepth, 1);
    EXPECT_EQ(platform.waitPointerShown, 2);
    platform.setWaitPointer(false);
    // A false at depth 0 leaves the depth at 0.
    platform.setWaitPointer(false);
    EXPECT_EQ(platform.waitPointerDepth, 0);
}

} // namespace
