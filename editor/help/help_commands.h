// The Help menu: the help page, the maker's web site, and the About box.
#pragma once

#include <QString>

class PlatformServices;
class QWidget;

class HelpCommands
{
public:
    HelpCommands(PlatformServices& platform, QWidget* mainWindow);

    void OpenHelp(const QString& folder);
    void OpenWebSite();
    void mnuHelpContents_Click();
    void mnuVisitWeb_Click();
    void mnuAbout_Click();

    static QString defaultWebSite();
    // The help page in a folder.
    static QString helpPage(const QString& folder);

private:
    PlatformServices& platform_;
    QWidget* mainWindow_;
};
