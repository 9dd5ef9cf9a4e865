// File > Export > "Timeline Picture..." and File > "Print Timeline..." on the real window: the
// SVG is well-formed XML holding the title of every event drawn, the PNG has the width asked
// for, the part in view holds only what is in view, failures are told, and printing spreads the
// lanes over pages with the axis on each.
#include "form_fixture.h"
#include "timeline_commands.h"
#include "timeline_picture_dialog.h"
#include "timeline_view.h"

#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

std::vector<TypedEvent> centuryEvents()
{
    return {
        {u"Magna Carta"_s, u"15 Jun 1215"_s}, {u"Black Death"_s, u"1347"_s, u"1351"_s},
        {u"Printing press"_s, u"1440"_s},     {u"Columbus sails"_s, u"3 Aug 1492"_s},
        {u"Armada"_s, u"Jul 1588"_s},         {u"Great Fire"_s, u"2 Sep 1666"_s, u"6 Sep 1666"_s},
        {u"Waterloo"_s, u"18 Jun 1815"_s},    {u"Moon landing"_s, u"20 Jul 1969"_s}};
}

class TimelineExportTest : public FormTest
{
protected:
    void SetUp() override
    {
        openDocument(centuryEvents());
        triggerMenu("mnuTimeline");
        view().showAll();
    }

    TimelineView& view() { return form.timeline().view(); }

    // Exports through the dialog, the file dialog answered with `path`.
    void exportPicture(const QString& path, bool wholeList, bool png, int width = 1600)
    {
        triggerMenu("mnuExportTimeline");
        TimelinePictureDialog* dialog = form.timeline().pictureDialog();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->isVisible());
        (wholeList ? dialog->WholeListOpt : dialog->VisiblePartOpt)->click();
        (png ? dialog->PngOpt : dialog->SvgOpt)->click();
        dialog->WidthEd->setValue(width);
        platform.fileDialogAnswers.enqueue(path);
        click(dialog->SaveBt);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form.timeline().pictureDialog(); }));
    }

    // Every text of an SVG file, or a failure when it is not well-formed XML.
    QStringList svgTexts(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&file);
        QStringList texts;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isCharacters() && !reader.isWhitespace())
                texts.append(reader.text().toString().trimmed());
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        return texts;
    }

    QString pathOf(const char* name) { return QString::fromStdString(folder.file(name)); }
};

TEST_F(TimelineExportTest, TheSvgIsWellFormedAndHoldsEveryTitle)
{
    const QString path = pathOf("whole.svg");
    exportPicture(path, true, false);
    EXPECT_EQ(platform.fileDialogs.size(), 1);
    EXPECT_EQ(platform.fileDialogs.constFirst().options.defaultExtension, u"svg"_s);
    EXPECT_TRUE(platform.fileDialogs.constFirst().options.confirmOverwrite);
    const QStringList texts = svgTexts(path);
    for (const TypedEvent& event : centuryEvents())
        EXPECT_TRUE(texts.contains(event.title)) << event.title.toStdString();
    EXPECT_TRUE(texts.contains(u"1500"_s)) << "the axis";
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(TimelineExportTest, ThePartInViewHoldsOnlyTheEventsInView)
{
    view().showDays(dayNumberOf(1400, 1, 1), dayNumberOf(1700, 1, 1));
    const QString path = pathOf("part.svg");
    exportPicture(path, false, false);
    const QStringList texts = svgTexts(path);
    for (const QString& title :
         {u"Printing press"_s, u"Columbus sails"_s, u"Armada"_s, u"Great Fire"_s})
        EXPECT_TRUE(texts.contains(title)) << title.toStdString();
    for (const QString& title : {u"Magna Carta"_s, u"Waterloo"_s, u"Moon landing"_s})
        EXPECT_FALSE(texts.contains(title)) << title.toStdString();

    // With the pane hidden there is no part in view.
    triggerMenu("mnuTimeline");
    triggerMenu("mnuExportTimeline");
    TimelinePictureDialog* dialog = form.timeline().pictureDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->WholeListOpt->isChecked());
    EXPECT_FALSE(dialog->VisiblePartOpt->isEnabled());
    click(dialog->CancelBt);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.timeline().pictureDialog(); }));
}

TEST_F(TimelineExportTest, ThePngHasTheWidthAskedFor)
{
    for (const int width : {TimelinePictureDialog::kLeastWidth, 777, 3000}) {
        const QString path = pathOf("timeline.png");
        exportPicture(path, true, true, width);
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), width);
        EXPECT_GT(image.height(), view().timelineStyle().axisHeight);
    }
    EXPECT_EQ(platform.fileDialogs.constLast().options.defaultExtension, u"png"_s);
}

TEST_F(TimelineExportTest, WhatCannotBeWrittenIsTold)
{
    const QString path = pathOf("no such folder/timeline.svg");
    exportPicture(path, true, false);
    EXPECT_EQ(platform.messageTexts().size(), 1);
    EXPECT_TRUE(platform.messageTexts().value(0).startsWith(
        u"The picture could not be written to "_s + path + u":\r"_s));

    // A cancelled file dialog writes nothing and says nothing.
    platform.messages.clear();
    exportPicture(QString(), true, false);
    EXPECT_TRUE(platform.messages.isEmpty());

    // With nothing dated there is nothing to draw or print.
    openDocument({{u"Undated"_s}});
    triggerMenu("mnuExportTimeline");
    EXPECT_FALSE(form.timeline().pictureDialog());
    triggerMenu("mnuPrintTimeline");
    EXPECT_EQ(platform.messageTexts(),
              (QStringList{u"The timeline has no dated events to draw."_s,
                           u"The timeline has no dated events to print."_s}));
    EXPECT_TRUE(platform.pagesPrinted.isEmpty());
}

// Fifty events of one year stand in fifty lanes: on pages of fifteen lanes' room they take four
// pages, each headed by its number and the axis.
TEST_F(TimelineExportTest, PrintingSpreadsTheLanesOverPagesWithTheAxisOnEach)
{
    std::vector<TypedEvent> events;
    for (int i = 0; i < 50; ++i)
        events.push_back({u"Event %1"_s.arg(i), u"1850"_s});
    openDocument(events);
    view().showAll();
    const TimelineStyle& style = view().timelineStyle();
    const QSizeF page(700, style.textHeight * 2 + style.axisHeight + 15 * style.laneHeight +
                               style.laneHeight / 2);
    std::vector<QImage> pages;
    platform.onPrintPages = [&](const PrintablePages& printed) {
        for (int number = 0; number < printed.pageCount(page); ++number) {
            QImage image(page.toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            printed.paintPage(painter, number, page);
            pages.push_back(image);
        }
    };
    triggerMenu("mnuPrintTimeline");
    EXPECT_EQ(platform.pagesPrinted, QStringList{u"Annalex timeline"_s});
    ASSERT_EQ(pages.size(), 4u);
    for (const QImage& image : pages) {
        // Below the heading line, the axis band runs across the page.
        const int axisRow = static_cast<int>(style.textHeight * 2 + 2);
        const QColor band = image.pixelColor(image.width() - 5, axisRow);
        EXPECT_NE(band, QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(5, axisRow), band);
    }
}

} // namespace
