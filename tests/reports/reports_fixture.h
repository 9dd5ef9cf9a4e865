// The main window with four events whose fields order them differently, and what the tests read
// back from the reports it writes into the user's report folder.
#pragma once

#include "code_page.h"
#include "form_fixture.h"
#include "qt_printers.h"
#include "report_commands.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QRadioButton>
#include <ostream>
#include <vector>

// The cases of a parameterised test show as their names in its output.
struct NamedCase
{
    const char* name;
};

inline std::ostream& operator<<(std::ostream& out, const NamedCase& named)
{
    return out << named.name;
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

inline const QString kArmada = QStringLiteral("Armada");
inline const QString kBlitz = QStringLiteral("Blitz");
inline const QString kCoronation = QStringLiteral("Coronation");
inline const QString kDomesday = QStringLiteral("Domesday survey");

// Listed in an order no field gives. By title: Armada, Blitz, Coronation, Domesday; by start
// date: Coronation, Domesday, Armada, Blitz; by place: Domesday, Blitz, Armada, Coronation; by
// notes: Blitz, Coronation, Armada, Domesday; by source: Coronation, Domesday, Blitz, Armada.
inline std::vector<TypedEvent> fourEvents()
{
    return {
        {kBlitz, QStringLiteral("7 Sep 1940"), QStringLiteral("11 May 1941"),
         QStringLiteral("London"), QStringLiteral("Air raids"), QStringLiteral("Newspapers")},
        {kDomesday, QStringLiteral("1 Jan 1086"), QStringLiteral("31 Dec 1086"),
         QStringLiteral("Exeter"), QStringLiteral("Land census"), QStringLiteral("Exchequer")},
        {kArmada, QStringLiteral("8 Aug 1588"), QStringLiteral("9 Aug 1588"),
         QStringLiteral("Plymouth"), QStringLiteral("Fire ships"), QStringLiteral("State papers")},
        {kCoronation, QStringLiteral("25 Dec 1066"), QString(), QStringLiteral("Westminster"),
         QStringLiteral("Crowned on Christmas Day"), QStringLiteral("Chronicle")},
    };
}

class ReportFixture : public FormFixture
{
public:
    // The test's folder, which stands for the program's folder.
    QString programFolder() const { return QString::fromStdString(folder.path().string()); }
    QString reportPath(const char* name)
    {
        return platform.reportFolder() + u'/' + QLatin1StringView(name);
    }

    QByteArray reportBytes(const char* name)
    {
        QFile file(reportPath(name));
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "no report " << name;
        return file.readAll();
    }
    QStringList reportLines(const char* name)
    {
        return CodePage::toUnicode(reportBytes(name)).split(QStringLiteral("\r\n"));
    }

    // The first data cell of each row table: the titles, in the order the report lists them.
    QStringList reportTitles(const char* name)
    {
        const QString dataCell = QStringLiteral("><font size=1>");
        const QStringList lines = reportLines(name);
        QStringList titles;
        for (qsizetype line = 0; line + 1 < lines.size(); ++line) {
            const QString& next = lines[line + 1];
            const qsizetype textStart = next.indexOf(dataCell);
            if (lines[line] != u"<tr>" || textStart < 0)
                continue;
            const qsizetype from = textStart + dataCell.size();
            titles.append(next.mid(from, next.indexOf(u"</font></td>") - from));
        }
        return titles;
    }

    QStringList reportFolderFiles() { return QDir(platform.reportFolder()).entryList(QDir::Files); }
    // Nothing the program writes stands here.
    QStringList programFolderFiles() const { return QDir(programFolder()).entryList(QDir::Files); }

    ReportOptionsDialog* simpleDialog() { return form.reportCommands().frmSimpleprint(); }
    ReportOptionsDialog* detailedDialog() { return form.reportCommands().frmDetailedprint(); }

    // Clicks an option on its round button, which a click on the caption's far end would miss.
    void clickOption(ReportOptionsDialog* dialog, int index)
    {
        QRadioButton* option = dialog->Opt[static_cast<std::size_t>(index)];
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }
    void clickDialogButton(ReportOptionsDialog* dialog, const char* name)
    {
        click(dialog->findChild<QPushButton*>(QLatin1StringView(name)));
    }
    // A dialog closes for good once its deferred deletion has run.
    bool closedForGood(ReportOptionsDialog* (ReportFixture::*dialog)())
    {
        return QTest::qWaitFor([this, dialog] { return (this->*dialog)() == nullptr; });
    }

    // The first of the four events, loaded and changed but not accepted.
    void makePendingEdit()
    {
        clickRow(1);
        typeInto(form.panel().TitleEd, QStringLiteral(" edited"));
    }
    const QString editedTitle = kBlitz + QStringLiteral(" edited");
};

class ReportTest : public testing::Test, public ReportFixture
{};

template <typename Case>
class ReportTestWithParam : public testing::TestWithParam<Case>, public ReportFixture
{};
