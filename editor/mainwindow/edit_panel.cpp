#include "edit_panel.h"

#include "code_page.h"
#include "date_text.h"
#include "form_layout.h"
#include "history_file.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>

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

// A line in a smaller type than the boxes, which never widens the column it stands in. It keeps
// room for two lines, so that the panel does not move when a longer text takes both. It does not
// wrap by itself: a label whose height follows its width has the scrolling panel take its
// preferred height rather than the height it is given.
QLabel* makeDateHint(QWidget* surface, const char* name)
{
    auto* hint = new QLabel(surface);
    hint->setObjectName(QLatin1StringView(name));
    QFont font = hint->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    hint->setFont(font);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    hint->setFixedHeight(2 * hint->fontMetrics().lineSpacing());
    return hint;
}

// A wrapping label of a fixed height: its height does not follow its width, which would have the
// scrolling panel lay itself out anew (and a scroll bar come and go) as its text changes.
class FixedHeightLabel : public QLabel
{
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return false; }
};

// The red line naming letters a file cannot hold. It keeps its two lines' room while hidden, so
// that nothing under the boxes moves when it comes and goes while the user types.
QLabel* makeLettersLine(QWidget* surface)
{
    auto* line = new FixedHeightLabel(surface);
    line->setObjectName(QStringLiteral("LettersSt"));
    line->setStyleSheet(QStringLiteral("color: #a00000"));
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    line->setSizePolicy(policy);
    line->setFixedHeight(2 * line->fontMetrics().lineSpacing());
    line->hide();
    return line;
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

QString describeCharacters(const std::vector<BoxCharacters>& boxes)
{
    QStringList parts;
    for (const BoxCharacters& box : boxes)
        parts.append(box.characters.join(u", ") + u" in " + box.caption);
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(u", ") + u" and " + last;
}

EditPanel::EditPanel(QWidget* surface) : QObject(surface)
{
    TitleSt = makeCaption(surface, "TitleSt", QStringLiteral("E&vent"));
    TitleEd = makeBox(surface, "TitleEd");
    StartDateSt = makeCaption(surface, "StartDateSt", QStringLiteral("&Start Date"));
    StartDateEd = makeBox(surface, "StartDateEd");
    EndDateSt = makeCaption(surface, "EndDateSt", QStringLiteral("E&nd Date"));
    EndDateEd = makeBox(surface, "EndDateEd");
    PlaceSt = makeCaption(surface, "PlaceSt", QStringLiteral("&Place"));
    PlaceEd = makeBox(surface, "PlaceEd");
    NotesSt = makeCaption(surface, "NotesSt", QStringLiteral("N&otes"));
    NotesEd = new QPlainTextEdit(surface);
    NotesEd->setObjectName(QStringLiteral("NotesEd"));
    NotesEd->setTabChangesFocus(true);
    SourceSt = makeCaption(surface, "SourceSt", QStringLiteral("So&urce"));
    SourceEd = makeBox(surface, "SourceEd");
    SubTagSt = makeCaption(surface, "SubTagSt", QStringLiteral("Sub &Tag"));
    SubTagEd = makeBox(surface, "SubTagEd");
    StartDateHint = makeDateHint(surface, "StartDateHint");
    EndDateHint = makeDateHint(surface, "EndDateHint");
    LettersSt = makeLettersLine(surface);
    Accept = makeButton(surface, "Accept", QStringLiteral("&Accept Changes"));
    cExit = makeButton(surface, "cExit", QStringLiteral("&Cancel"));

    // A file keeps at most this much of each text: the boxes take no more, so nothing typed is
    // cut off unseen when it is saved.
    for (QLineEdit* box : {TitleEd, StartDateEd, EndDateEd, PlaceEd, SourceEd, SubTagEd}) {
        box->setMaxLength(kMaxFieldLength);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, &EditPanel::boxTextChanged);
    }
    NotesEd->installEventFilter(this);
    connect(NotesEd->document(), &QTextDocument::contentsChange, this, &EditPanel::noteInsertion);
    connect(NotesEd, &QPlainTextEdit::textChanged, this, &EditPanel::limitNotesLength);
    connect(NotesEd, &QPlainTextEdit::textChanged, this, &EditPanel::boxTextChanged);
    for (QLineEdit* box : {TitleEd, PlaceEd, SourceEd, SubTagEd})
        connect(box, &QLineEdit::textChanged, this, &EditPanel::showLackedCharacters);
    connect(StartDateEd, &QLineEdit::textChanged, this,
            [this] { showDateHint(StartDateEd, StartDateHint); });
    connect(EndDateEd, &QLineEdit::textChanged, this,
            [this] { showDateHint(EndDateEd, EndDateHint); });
    connect(NotesEd, &QPlainTextEdit::textChanged, this, &EditPanel::showLackedCharacters);
    NotesSt->installEventFilter(this);
    nameBoxesByTheirCaptions();
    layOut(surface);
}

std::array<QWidget*, 7> EditPanel::boxes() const
{
    return {TitleEd, StartDateEd, EndDateEd, PlaceEd, NotesEd, SourceEd, SubTagEd};
}

namespace {

// The notes box separates lines with LF; the file, and so the list, with CR LF.
QString notesOfBox(const QString& boxText)
{
    QString notes = boxText;
    return notes.replace(u'\n', QStringLiteral("\r\n"));
}

QString notesForBox(const QString& notes)
{
    QString boxText = notes;
    return boxText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// What a text weighs against the limit: a line break is stored as two characters.
qsizetype storedLength(const QString& boxText)
{
    return boxText.size() + boxText.count(u'\n');
}

} // namespace

EditPanelTexts EditPanel::texts() const
{
    return {TitleEd->text(),
            StartDateEd->text(),
            EndDateEd->text(),
            PlaceEd->text(),
            notesOfBox(NotesEd->toPlainText()),
            SourceEd->text(),
            SubTagEd->text()};
}

void EditPanel::showEvent(const EditPanelTexts& texts)
{
    showing_ = true;
    TitleEd->setText(texts.title);
    StartDateEd->setText(texts.startDate);
    EndDateEd->setText(texts.endDate);
    PlaceEd->setText(texts.place);
    NotesEd->setPlainText(notesForBox(texts.notes));
    SourceEd->setText(texts.source);
    SubTagEd->setText(texts.subTag);
    showing_ = false;
    remember();
}

void EditPanel::clear()
{
    showEvent({});
}

void EditPanel::showStoredDate(QLineEdit* dateBox, const QString& text)
{
    const bool wasChanged = differsFromShown();
    showing_ = true;
    dateBox->setText(text);
    showing_ = false;
    if (!wasChanged)
        remember();
}

void EditPanel::remember()
{
    shown_ = texts();
}

bool EditPanel::differsFromShown() const
{
    return texts() != shown_;
}

QString captionWords(const QLabel& caption)
{
    return QString(caption.text()).remove(u'&');
}

std::array<EditPanel::KeptText, 5> EditPanel::keptTexts() const
{
    return {KeptText{TitleSt, &EditPanelTexts::title}, KeptText{PlaceSt, &EditPanelTexts::place},
            KeptText{NotesSt, &EditPanelTexts::notes}, KeptText{SourceSt, &EditPanelTexts::source},
            KeptText{SubTagSt, &EditPanelTexts::subTag}};
}

void EditPanel::showLackedCharacters()
{
    const EditPanelTexts shown = texts();
    std::vector<BoxCharacters> lacked;
    for (const KeptText& kept : keptTexts()) {
        const QStringList characters = CodePage::lackedCharacters(shown.*kept.text);
        if (!characters.isEmpty())
            lacked.push_back({captionWords(*kept.caption), characters});
    }
    LettersSt->setText(lacked.empty() ? QString()
                                      : describeCharacters(lacked) +
                                            QStringLiteral(" cannot be stored in a history file"));
    LettersSt->setToolTip(LettersSt->text());
    LettersSt->setVisible(!lacked.empty());
}

void EditPanel::showDateHint(const QLineEdit* dateBox, QLabel* hint)
{
    QString text = DateHintText(dateBox->text());
    const bool notADate = text == NotADateHint();
    // The advice for a text that is no date goes on a second line where one line is too narrow.
    if (hint->fontMetrics().horizontalAdvance(text) > hint->width())
        text.replace(QStringLiteral(": type "), QStringLiteral(":\ntype "));
    hint->setText(text);
    hint->setStyleSheet(notADate ? QStringLiteral("color: #a00000") : QString());
}

void EditPanel::boxTextChanged()
{
    if (!showing_)
        emit textsEdited();
}

void EditPanel::noteInsertion(int position, int /*charsRemoved*/, int charsAdded)
{
    notesInsertionStart_ = position;
    notesInsertionEnd_ = position + charsAdded;
}

// Text inserted past the limit is taken out again from the end of the insertion, so that
// nothing that was there before is lost and the cursor stays where the typing was.
void EditPanel::limitNotesLength()
{
    if (showing_)
        return;
    qsizetype excess = storedLength(NotesEd->toPlainText()) - kMaxFieldLength;
    if (excess <= 0)
        return;
    const QString notes = NotesEd->toPlainText();
    int cut = notesInsertionEnd_;
    while (excess > 0 && cut > notesInsertionStart_) {
        --cut;
        excess -= notes[cut] == u'\n' ? 2 : 1;
    }
    QTextCursor refused(NotesEd->document());
    refused.joinPreviousEditBlock();
    refused.setPosition(cut);
    refused.setPosition(notesInsertionEnd_, QTextCursor::KeepAnchor);
    refused.removeSelectedText();
    refused.endEditBlock();
    emit lengthLimitReached();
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

bool EditPanel::refusesKey(QObject* box, const QKeyEvent& key) const
{
    const auto* line = qobject_cast<const QLineEdit*>(box);
    return line && !key.text().isEmpty() && key.text().front().isPrint() &&
           !line->hasSelectedText() && line->text().size() >= line->maxLength();
}

namespace {

bool isRedoKey(const QKeyEvent& key)
{
    const QKeyCombination keys = key.keyCombination();
    return key.matches(QKeySequence::Redo) || keys == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z) ||
           keys == (Qt::CTRL | Qt::Key_Y);
}

} // namespace

// A box keeps the undo and redo keys while it has typing of its own to take back or make
// again; otherwise they go on to the shortcuts of the window.
bool EditPanel::hasNoStepFor(QObject* box, const QKeyEvent& key) const
{
    const bool undo = key.matches(QKeySequence::Undo);
    if (!undo && !isRedoKey(key))
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(box))
        return !(undo ? line->isUndoAvailable() : line->isRedoAvailable());
    if (const auto* notes = qobject_cast<const QPlainTextEdit*>(box)) {
        const QTextDocument* typed = notes->document();
        return !(undo ? typed->isUndoAvailable() : typed->isRedoAvailable());
    }
    return false;
}

bool EditPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == NotesSt) {
        if (event->type() == QEvent::MouseButtonRelease)
            emit notesCaptionClicked();
        return false;
    }
    // Left unaccepted, the key is no shortcut of the box's.
    if (event->type() == QEvent::ShortcutOverride)
        return hasNoStepFor(watched, *static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress && refusesKey(watched, *static_cast<QKeyEvent*>(event)))
        emit lengthLimitReached();
    return false;
}

void EditPanel::nameBoxesByTheirCaptions()
{
    const std::array<QLabel*, 7> captions = {TitleSt, StartDateSt, EndDateSt, PlaceSt,
                                             NotesSt, SourceSt,    SubTagSt};
    const std::array<QWidget*, 7> boxesInOrder = boxes();
    for (std::size_t index = 0; index < captions.size(); ++index) {
        captions[index]->setBuddy(boxesInOrder[index]);
        boxesInOrder[index]->setAccessibleName(captionWords(*captions[index]));
    }
}

// The design's arrangement as layouts: captions in a column of their own, the boxes filling the
// rest of the width, the notes box taking whatever height the panel has over.
void EditPanel::layOut(QWidget* surface)
{
    using namespace FormDesign;
    const double dpi = surface->logicalDpiX() > 0 ? surface->logicalDpiX() : 96.0;
    const auto px = [dpi](double twips) { return twipsToPixels(twips, dpi); };

    auto* grid = new QGridLayout(surface);
    grid->setContentsMargins(0, px(kMargin), 0, px(kMargin));
    grid->setHorizontalSpacing(px(kLabelGap));
    grid->setVerticalSpacing(px(kRowGap));
    grid->setColumnMinimumWidth(0, px(kLabelWidth));
    grid->setColumnStretch(1, 1);

    // The date boxes share the width as designed; the line under each tells what it is stored as.
    auto* dates = new QGridLayout;
    dates->setHorizontalSpacing(0);
    dates->setVerticalSpacing(0);
    dates->addWidget(StartDateEd, 0, 0);
    dates->setColumnStretch(0, qRound(kStartDateWidth));
    dates->setColumnMinimumWidth(1, px(kDatesGap));
    EndDateSt->setMinimumWidth(px(kLabelWidth));
    dates->addWidget(EndDateSt, 0, 2);
    dates->setColumnMinimumWidth(3, px(kLabelGap));
    dates->addWidget(EndDateEd, 0, 4);
    dates->setColumnStretch(4, qRound(kEndDateWidth));
    // The start date's line may run on under the end date's caption.
    dates->addWidget(StartDateHint, 1, 0, 1, 3, Qt::AlignTop);
    dates->addWidget(EndDateHint, 1, 4, Qt::AlignTop);
    // Every caption keeps its font's whole height, descenders included, however tight the rows;
    // the start date's stands level with its box, not with the box and the line under it.
    for (QLabel* caption : {TitleSt, EndDateSt, PlaceSt, NotesSt, SourceSt, SubTagSt})
        caption->setMinimumHeight(caption->sizeHint().height());
    StartDateSt->setMinimumHeight(
        std::max(StartDateEd->sizeHint().height(), StartDateSt->sizeHint().height()));

    // The buttons keep the design width unless their captions need more; both captions of
    // Accept fit, so it does not change size between them.
    const int buttonWidth =
        std::max({px(kButtonWidth), Accept->sizeHint().width(), cExit->sizeHint().width()});
    auto* lastRow = new QHBoxLayout;
    lastRow->setSpacing(px(kLabelGap));
    lastRow->addWidget(SubTagEd, 1);
    for (QPushButton* button : {Accept, cExit}) {
        button->setMinimumWidth(buttonWidth);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Enter on a focused button presses it, as in a dialog.
        button->setAutoDefault(true);
        lastRow->addWidget(button);
    }

    // At least three lines of notes; Form1 gives the box its design height where it can.
    const int notesFrame = NotesEd->frameWidth() + qCeil(NotesEd->document()->documentMargin());
    NotesEd->setMinimumHeight(3 * NotesEd->fontMetrics().lineSpacing() + 2 * notesFrame);
    NotesEd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const auto row = [grid](int row, QLabel* caption, QWidget* box) {
        grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (box)
            grid->addWidget(box, row, 1);
    };
    row(0, TitleSt, TitleEd);
    row(1, StartDateSt, nullptr);
    grid->setAlignment(StartDateSt, Qt::AlignLeft | Qt::AlignTop);
    grid->addLayout(dates, 1, 1);
    row(2, PlaceSt, PlaceEd);
    row(3, NotesSt, NotesEd);
    grid->setAlignment(NotesSt, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(3, 1);
    row(4, SourceSt, SourceEd);
    row(5, SubTagSt, nullptr);
    grid->addLayout(lastRow, 5, 1);
    // Which typed letters a file cannot hold, under the boxes.
    grid->addWidget(LettersSt, 6, 1);
}
