// Whole report files compared byte for byte with the expected files in expected/: Windows-1252
// text, lines ended by CR LF, and "{DATE}" where the date line shows today's date.
#include "locale_reading.h"
#include "reports_fixture.h"
#include "scoped_locale.h"

#include <QDate>
#include <fstream>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// The expected file with today's date in the writer's own words, under the tests' fixed locale.
QByteArray expectedReport(const char* name)
{
    QFile file(QStringLiteral(ANNALEX_REPORTS_EXPECTED_DIR) + u'/' + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "no expected file " << name;
    return file.readAll().replace("{DATE}", LocaleReading::longDateToday().toLatin1());
}

// A report left from an earlier run, longer than any report here.
void plantOlderReport(const std::string& path)
{
    std::ofstream older(path, std::ios::binary);
    for (int line = 0; line < 2000; ++line)
        older << "<p>older report line " << line << "</p>\r\n";
}

struct ExpectedReport : NamedCase
{
    void (*arrange)(ReportFixture&);
    void (Reports::*write)(const QString&);
    const char* reportFile;
    const char* expectedFile;
};

class ReportFiles : public ReportTestWithParam<ExpectedReport>
{};

TEST_P(ReportFiles, AreWrittenExactlyAndReplaceAnOlderReportWhole)
{
    const ExpectedReport& report = GetParam();
    report.arrange(*this);
    plantOlderReport(folder.file(report.reportFile));

    // An action that is neither "print" nor "show" only writes the file.
    (form.reports().*report.write)(u"file only"_s);

    // As text, so that a difference shows as a diff of lines.
    EXPECT_EQ(reportBytes(report.reportFile).toStdString(),
              expectedReport(report.expectedFile).toStdString());
    EXPECT_TRUE(platform.messages.isEmpty());
}

void markupAndLineBreaks(ReportFixture& f)
{
    f.openDocument({{u"Tom & Jerry <premiere>"_s, u"10 Feb 1940"_s, u""_s, u"Hollywood > Burbank"_s,
                     u"Cat &amp; mouse\r\nSecond line\r\nThird line"_s, u"<MGM> & co"_s},
                    {u"Quiet year"_s, u"1 Jan 1901"_s}});
    f.form.state().CurrentFile = u"/home/ann/Kings & <Queens>.hst"_s;
}

void codePage(ReportFixture& f)
{
    f.openDocument(
        {{u"Café Procope"_s, u"1 Jan 1686"_s, u""_s, u"Paris"_s, u"Coffee for 5 € – “strong”"_s,
          u"Œuvres"_s},
         {u"Łódź 北京 🏰"_s, u"1 Jan 1423"_s, u""_s, u"Kraków"_s, u"Ünïcödé"_s, u"Źródło"_s}});
    f.form.state().CurrentFile = u"/home/zoë/Évènements.hst"_s;
}

void sortedDescendingByPlace(ReportFixture& f)
{
    f.openDocument(fourEvents());
    f.clickHeading(4);
    f.clickHeading(4);
}

// The panel differs from the list: a changed title and place, and a sub tag no report shows.
void unacceptedEdit(ReportFixture& f)
{
    f.openDocument(fourEvents());
    f.clickRow(1);
    EditPanel& panel = f.form.panel();
    f.eraseByKeyboard(panel.TitleEd);
    f.typeInto(panel.TitleEd, u"Blitz & Baedeker raids"_s);
    f.typeInto(panel.PlaceEd, u" <East End>"_s);
    f.typeInto(panel.SubTagEd, u"hidden tag"_s);
}

const ExpectedReport kExpectedReports[] = {
    {"EmptyListOfANewDocument", [](ReportFixture& f) { f.openDocument({}); },
     &Reports::WriteDetailedReport, "report.htm", "empty_list_new_document.htm"},
    {"MarkupCharactersAndLineBreaks", markupAndLineBreaks, &Reports::WriteDetailedReport,
     "report.htm", "markup_and_line_breaks.htm"},
    {"WindowsCodePage", codePage, &Reports::WriteDetailedReport, "report.htm", "code_page.htm"},
    {"SortedDescendingByPlace", sortedDescendingByPlace, &Reports::WriteDetailedReport,
     "report.htm", "descending_by_place.htm"},
    {"SimpleReportOfFourColumns", [](ReportFixture& f) { f.openDocument(fourEvents()); },
     &Reports::WriteSimpleReport, "simpreport.htm", "simple_four_columns.htm"},
    {"SelectedEventFromAnUnacceptedEdit", unacceptedEdit, &Reports::WriteSelectedEventReport,
     "specreport.htm", "selected_unaccepted_edit.htm"},
    {"SelectedEventFromAnEmptyPanel", [](ReportFixture& f) { f.openDocument(fourEvents()); },
     &Reports::WriteSelectedEventReport, "specreport.htm", "selected_empty_panel.htm"},
};

INSTANTIATE_TEST_SUITE_P(Reports, ReportFiles, testing::ValuesIn(kExpectedReports),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportTest, TheDateLineFollowsTheUsersLongDateFormat)
{
    const ScopedLocale german(u"de_DE"_s);
    openDocument({});
    form.reports().WriteDetailedReport(u""_s);
    const QString today = QLocale(QLocale::German, QLocale::Germany)
                              .toString(QDate::currentDate(), QLocale::LongFormat);
    // The line after the title block.
    EXPECT_EQ(reportLines("report.htm").value(25), QString(u"<b>"_s + today + u"</b>"_s));
}

struct ActionCase : NamedCase
{
    const char16_t* action;
    bool printed;
    bool opened;
};

class ReportActions : public ReportTestWithParam<ActionCase>
{};

TEST_P(ReportActions, HandTheWrittenFileToTheShellOnlyForPrintAndShow)
{
    openDocument(fourEvents());
    form.reports().WriteDetailedReport(QString::fromUtf16(GetParam().action));

    EXPECT_EQ(reportTitles("report.htm"), (QStringList{kBlitz, kDomesday, kArmada, kCoronation}));
    const QStringList handedOver{reportPath("report.htm")};
    EXPECT_EQ(platform.printed, GetParam().printed ? handedOver : QStringList());
    EXPECT_EQ(platform.opened, GetParam().opened ? handedOver : QStringList());
}

const ActionCase kActions[] = {
    {"Print", u"print", true, false},
    {"Show", u"show", false, true},
    {"CapitalPrint", u"Print", false, false},
    {"CapitalShow", u"Show", false, false},
    {"Empty", u"", false, false},
};

INSTANTIATE_TEST_SUITE_P(Reports, ReportActions, testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
