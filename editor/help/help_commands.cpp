/*
 * Carries out the Help menu through PlatformServices. The help page is a fixed file name in a
 * folder, opened by the shell or else in the built-in viewer. The web address comes from a stored
 * setting with a built-in default.
 */
#include "help_commands.h"

#include "about_box.h"
#include "platform_services.h"

HelpCommands::HelpCommands(PlatformServices& platform, QWidget* mainWindow)
    : platform_(platform), mainWindow_(mainWindow)
{}

QString HelpCommands::defaultWebSite()
{
    return QStringLiteral("https://annalex.example.org/");
}

QString HelpCommands::helpPage(const QString& folder)
{
    return folder + QStringLiteral("/annalexhelp.htm");
}

// Where no program opens the page, the editor's own viewer shows it, as it does a report.
void HelpCommands::OpenHelp(const QString& folder)
{
    const QString page = helpPage(folder);
    if (!platform_.shellOpen(page))
        platform_.previewHtml(page, QStringLiteral("Annalex Help"));
}

void HelpCommands::OpenWebSite()
{
    platform_.shellOpen(platform_.readSetting(PlatformServices::applicationTitle(),
                                              QStringLiteral("Help"), QStringLiteral("WebSite"),
                                              defaultWebSite()));
}

void HelpCommands::mnuHelpContents_Click()
{
    OpenHelp(platform_.programFileFolder());
}

void HelpCommands::mnuVisitWeb_Click()
{
    OpenWebSite();
}

void HelpCommands::mnuAbout_Click()
{
    Form2 about(mainWindow_);
    // Centred before exec so it opens in place; its showEvent centres it again.
    about.CentreMe();
    about.exec();
}
