// The edit panel's controls: seven edit boxes with their captions, Accept and Cancel. It knows
// nothing of the list; it only shows texts, locks and unlocks, and tells when the user changed
// a text.
#pragma once

#include "store_edit_panel.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QKeyEvent;
class QPushButton;
class QWidget;

// Characters of one box, named by the box's caption.
struct BoxCharacters
{
    QString caption;
    QStringList characters;
};
// A caption's text as words, without its mnemonic marker: "Event" for "E&vent".
QString captionWords(const QLabel& caption);
// The characters and their boxes in words: "Ł, ź in Event and Ж in Notes".
QString describeCharacters(const std::vector<BoxCharacters>& boxes);

class EditPanel : public QObject
{
    Q_OBJECT

public:
    // The controls are made as children of `surface` and laid out in it.
    explicit EditPanel(QWidget* surface);

    QLineEdit* TitleEd;
    QLineEdit* StartDateEd;
    QLineEdit* EndDateEd;
    QLineEdit* PlaceEd;
    QPlainTextEdit* NotesEd;
    QLineEdit* SourceEd;
    QLineEdit* SubTagEd;
    QLabel* TitleSt;
    QLabel* StartDateSt;
    QLabel* EndDateSt;
    QLabel* PlaceSt;
    QLabel* NotesSt;
    QLabel* SourceSt;
    QLabel* SubTagSt;
    // Under each date box: what its text will be stored as, kept up to date while typing.
    QLabel* StartDateHint;
    QLabel* EndDateHint;
    // Names the characters typed that a history file cannot store, while there are any.
    QLabel* LettersSt;
    QPushButton* Accept;
    QPushButton* cExit;

    // The texts as the list keeps them: the notes' line breaks as CR LF.
    EditPanelTexts texts() const;
    // Fills the seven boxes. What they show now is what the user's changes are measured against.
    void showEvent(const EditPanelTexts& texts);
    // Empties all seven boxes.
    void clear();
    // Sets one date box to the text its date is stored as.
    void showStoredDate(QLineEdit* dateBox, const QString& text);
    // True when a box's text differs from what was last shown, whatever changed it.
    bool differsFromShown() const;
    // What the boxes showed last, as texts() gives them.
    const EditPanelTexts& shownTexts() const { return shown_; }

    // A text that a file keeps as typed, with the caption of its box. The dates are not among
    // them: a file keeps the date they read as.
    struct KeptText
    {
        const QLabel* caption;
        QString EditPanelTexts::*text;
    };
    std::array<KeptText, 5> keptTexts() const;

    bool isLocked() const;
    void DisableTextBox();
    void EnableTextBox();

signals:
    // The user changed the text of a box: keys, paste, input methods, drops, undo.
    void textsEdited();
    // Typing was refused because a box holds the most characters a file keeps.
    void lengthLimitReached();
    void notesCaptionClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QWidget*, 7> boxes() const;
    void remember();
    void boxTextChanged();
    void showLackedCharacters();
    void showDateHint(const QLineEdit* dateBox, QLabel* hint);
    void noteInsertion(int position, int charsRemoved, int charsAdded);
    void limitNotesLength();
    bool refusesKey(QObject* box, const QKeyEvent& key) const;
    bool hasNoStepFor(QObject* box, const QKeyEvent& key) const;
    // Each caption is its box's buddy and gives the box its accessible name.
    void nameBoxesByTheirCaptions();
    void layOut(QWidget* surface);

    // Set while the panel itself fills the boxes, so that only the user's changes count.
    bool showing_ = false;
    EditPanelTexts shown_;
    // Where the last change of the notes ended, so that only the inserted text is refused.
    int notesInsertionStart_ = 0;
    int notesInsertionEnd_ = 0;
};
