#include "edit_panel.h"

#include "form_layout.h"
#include "history_file.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

const QColor kLockedBackground(192, 192, 192);

QLineEdit* makeBox(QWidget* surface, const char* name)
{
    auto* box = new QLineEdit(surface);
    box->setObjectName(QLatin1StringView(name));
    return box;
}

QLabel* makeCaption(QWidget* surface, const char* name, const QString& text)
{
    auto* label = new QLabel(text, surface);
    label->setObjectName(QLatin1StringView(name));
    return label;
}

QPushButton* makeButton(QWidget* surface, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, surface);
    button->setObjectName(QLatin1StringView(name));
    return button;
}

void setBackground(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

} // namespace

EditPanel::EditPanel(QWidget* surface) : QObject(surface)
{
    TitleSt = makeCaption(surface, "TitleSt", QStringLiteral("Event"));
    TitleEd = makeBox(surface, "TitleEd");
    StartDateSt = makeCaption(surface, "StartDateSt", QStringLiteral("Start Date"));
    StartDateEd = makeBox(surface, "StartDateEd");
    EndDateSt = makeCaption(surface, "EndDateSt", QStringLiteral("End Date"));
    EndDateEd = makeBox(surface, "EndDateEd");
    PlaceSt = makeCaption(surface, "PlaceSt", QStringLiteral("Place"));
    PlaceEd = makeBox(surface, "PlaceEd");
    NotesSt = makeCaption(surface, "NotesSt", QStringLiteral("Notes"));
    NotesEd = new QPlainTextEdit(surface);
    NotesEd->setObjectName(QStringLiteral("NotesEd"));
    NotesEd->setTabChangesFocus(true);
    SourceSt = makeCaption(surface, "SourceSt", QStringLiteral("Source"));
    SourceEd = makeBox(surface, "SourceEd");
    SubTagSt = makeCaption(surface, "SubTagSt", QStringLiteral("Sub Tag"));
    SubTagEd = makeBox(surface, "SubTagEd");
    Accept = makeButton(surface, "Accept", QStringLiteral("Accept Changes"));
    cExit = makeButton(surface, "cExit", QStringLiteral("Cancel"));

    for (QWidget* box : boxes())
        box->installEventFilter(this);
    // A file keeps at most this much of each text: the boxes take no more, so nothing typed is
    // cut off unseen when it is saved.
    for (QLineEdit* box : {TitleEd, StartDateEd, EndDateEd, PlaceEd, SourceEd, SubTagEd})
        box->setMaxLength(kMaxFieldLength);
    connect(NotesEd, &QPlainTextEdit::textChanged, this, &EditPanel::limitNotesLength);
    NotesSt->installEventFilter(this);
}

std::array<QWidget*, 7> EditPanel::boxes() const
{
    return {TitleEd, StartDateEd, EndDateEd, PlaceEd, NotesEd, SourceEd, SubTagEd};
}

EditPanelTexts EditPanel::texts() const
{
    return {TitleEd->text(), StartDateEd->text(),    EndDateEd->text(),
            PlaceEd->text(), NotesEd->toPlainText(), SourceEd->text()};
}

void EditPanel::showEvent(const EditPanelTexts& texts)
{
    TitleEd->setText(texts.title);
    StartDateEd->setText(texts.startDate);
    EndDateEd->setText(texts.endDate);
    PlaceEd->setText(texts.place);
    NotesEd->setPlainText(texts.notes);
    SourceEd->setText(texts.source);
}

void EditPanel::clear()
{
    showEvent({});
    SubTagEd->clear();
}

void EditPanel::limitNotesLength()
{
    const QString notes = NotesEd->toPlainText();
    if (notes.size() <= kMaxFieldLength)
        return;
    NotesEd->setPlainText(notes.first(kMaxFieldLength));
    NotesEd->moveCursor(QTextCursor::End);
}

bool EditPanel::isLocked() const
{
    return !TitleEd->isEnabled();
}

void EditPanel::DisableTextBox()
{
    for (QWidget* box : boxes()) {
        box->setEnabled(false);
        setBackground(box, kLockedBackground);
    }
}

void EditPanel::EnableTextBox()
{
    if (!isLocked())
        return;
    const QColor windowBackground = QApplication::palette().color(QPalette::Base);
    for (QWidget* box : boxes()) {
        box->setEnabled(true);
        setBackground(box, windowBackground);
    }
}

bool EditPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NotesSt) {
        if (event->type() == QEvent::MouseButtonRelease)
            emit notesCaptionClicked();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
            emit keyTyped();
    }
    return false;
}

void EditPanel::applyLayout(const FormLayout& layout, double dpi, double topOffset)
{
    using namespace FormDesign;
    const auto place = [dpi, topOffset](QWidget* control, double left, double top, double width,
                                        double height) {
        control->setGeometry(twipsToPixels(left, dpi), twipsToPixels(top - topOffset, dpi),
                             twipsToPixels(width, dpi), twipsToPixels(height, dpi));
    };
    const auto row = [&](QLabel* label, QWidget* box, double top, double boxWidth,
                         double boxHeight) {
        place(label, kLabelLeft, top, kLabelWidth, kBoxHeight);
        place(box, kBoxLeft, top, boxWidth, boxHeight);
    };
    row(TitleSt, TitleEd, layout.titleTop, kWideBoxWidth, kBoxHeight);
    row(StartDateSt, StartDateEd, layout.datesTop, kStartDateWidth, kBoxHeight);
    place(EndDateSt, kEndDateLabelLeft, layout.datesTop, kLabelWidth, kBoxHeight);
    place(EndDateEd, kEndDateLeft, layout.datesTop, kEndDateWidth, kBoxHeight);
    row(PlaceSt, PlaceEd, layout.placeTop, kWideBoxWidth, kBoxHeight);
    row(NotesSt, NotesEd, layout.notesTop, kWideBoxWidth, kNotesHeight);
    row(SourceSt, SourceEd, layout.sourceTop, kWideBoxWidth, kBoxHeight);
    row(SubTagSt, SubTagEd, layout.subTagTop, kSubTagWidth, kBoxHeight);
    // The buttons take the height of the last box, so they line up with it.
    place(Accept, kAcceptLeft, layout.subTagTop, kButtonWidth, kBoxHeight);
    place(cExit, kCancelLeft, layout.subTagTop, kButtonWidth, kBoxHeight);
}
