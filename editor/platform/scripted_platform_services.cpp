/*
 * Stands in for the platform in tests: each call first records what it was given in a public list,
 * then answers from a queue or flag the test filled beforehand. Without one it falls back to the
 * default answer, a cancelled dialog or the test's folder; the callbacks let the test act while a
 * message or print is under way.
 */
#include "scripted_platform_services.h"

#include <QDir>

ScriptedPlatformServices::ScriptedPlatformServices(QString folder) : folder_(std::move(folder)) {}

// The texts alone, in the order the messages were shown.
QStringList ScriptedPlatformServices::messageTexts() const
{
    QStringList texts;
    for (const Message& message : messages)
        texts.append(message.text);
    return texts;
}

MessageAnswer ScriptedPlatformServices::showMessage(const QString& text, MessageButtons buttons,
                                                    MessageAnswer defaultAnswer,
                                                    const QString& title)
{
    const Message message{text, buttons, defaultAnswer, title};
    messages.append(message);
    // The message is recorded before the callback runs and the answer is taken after it, so a
    // callback sees its own message in messages and can queue the answer to it.
    if (onMessage)
        onMessage(message);
    return messageAnswers.isEmpty() ? defaultAnswer : messageAnswers.dequeue();
}

QString ScriptedPlatformServices::answerFileDialog(const FileDialogOptions& options, bool forSaving)
{
    fileDialogs.append({forSaving, options});
    // An empty string is what a cancelled dialog returns.
    return fileDialogAnswers.isEmpty() ? QString() : fileDialogAnswers.dequeue();
}

QString ScriptedPlatformServices::askOpenFileName(const FileDialogOptions& options)
{
    return answerFileDialog(options, false);
}

QString ScriptedPlatformServices::askSaveFileName(const FileDialogOptions& options)
{
    return answerFileDialog(options, true);
}

QString ScriptedPlatformServices::askFolderName(const QString& title, const QString& startFolder)
{
    folderDialogs.append({title, startFolder});
    return folderDialogAnswers.isEmpty() ? QString() : folderDialogAnswers.dequeue();
}

QString ScriptedPlatformServices::settingKey(const QString& application, const QString& section,
                                             const QString& key)
{
    // Joins the parts with slashes, as the keys of settings are written: application "A", section
    // "S", key "K" give "A/S/K".
    return application + u'/' + section + u'/' + key;
}

QString ScriptedPlatformServices::settingsNote()
{
    return settingsNoteText;
}

QString ScriptedPlatformServices::readSetting(const QString& application, const QString& section,
                                              const QString& key, const QString& defaultValue)
{
    const QString name = settingKey(application, section, key);
    // Every read is recorded, also one that falls back to defaultValue because the key was never
    // written.
    settingsReads.append(name);
    return settings.value(name, defaultValue);
}

bool ScriptedPlatformServices::writeSetting(const QString& application, const QString& section,
                                            const QString& key, const QString& value)
{
    const QString name = settingKey(application, section, key);
    // The attempt is recorded even when settingsWritable refuses it, which leaves settings
    // unchanged.
    settingsWrites.append(name);
    if (!settingsWritable)
        return false;
    settings.insert(name, value);
    return true;
}

bool ScriptedPlatformServices::shellOpen(const QString& fileOrAddress)
{
    // Recorded whether or not shellOpens lets it succeed.
    opened.append(fileOrAddress);
    return shellOpens;
}

void ScriptedPlatformServices::shellPrint(const QString& htmlFile, const QString& jobName)
{
    printed.append(htmlFile);
    // printJobNames is shared with previewHtml, so it holds both kinds of job in call order.
    printJobNames.append(jobName);
    if (onPrint)
        onPrint(htmlFile);
}

void ScriptedPlatformServices::previewHtml(const QString& htmlFile, const QString& jobName)
{
    previewed.append(htmlFile);
    printJobNames.append(jobName);
}

void ScriptedPlatformServices::printPages(const PrintablePages& pages, const QString& jobName)
{
    // Only the job name is kept; the pages reach the test only through onPrintPages.
    pagesPrinted.append(jobName);
    if (onPrintPages)
        onPrintPages(pages);
}

QString ScriptedPlatformServices::userDataFolder()
{
    return folder_ + QStringLiteral("/user-data");
}

QString ScriptedPlatformServices::formerFoundFilesFolder()
{
    return folder_;
}

QString ScriptedPlatformServices::reportFolder()
{
    const QString folder = folder_ + QStringLiteral("/reports");
    // Made on every call, so a report can be written there at once.
    QDir().mkpath(folder);
    return folder;
}

QString ScriptedPlatformServices::programFileFolder()
{
    return programFileFolderPath.isEmpty() ? folder_ : programFileFolderPath;
}

QString ScriptedPlatformServices::recoveryFolder()
{
    return recoveryFolderPath.isEmpty() ? folder_ + QStringLiteral("/recovery")
                                        : recoveryFolderPath;
}

void ScriptedPlatformServices::setWaitPointer(bool waiting)
{
    // waitPointerDepth counts nested waits and never goes below zero; waitPointerShown counts
    // every wait and never falls: true, true, false leaves depth 1 and shown 2, and a false at
    // depth 0 changes nothing.
    if (waiting) {
        ++waitPointerDepth;
        ++waitPointerShown;
    } else if (waitPointerDepth > 0) {
        --waitPointerDepth;
    }
}
