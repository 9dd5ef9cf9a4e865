// The edit panel's controls: seven edit boxes with their captions, Accept and Cancel. It knows
// nothing of the list; it only shows texts, locks and unlocks, and tells when a key is typed.
#pragma once

#include "store_edit_panel.h"

#include <QObject>
#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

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
    QPushButton* Accept;
    QPushButton* cExit;

    EditPanelTexts texts() const;
    // Fills the six boxes that show a list row; the sub tag box keeps its text.
    void showEvent(const EditPanelTexts& texts);
    // Empties all seven boxes.
    void clear();

    bool isLocked() const;
    void DisableTextBox();
    void EnableTextBox();

signals:
    // A key went down in one of the seven boxes (Tab, which only moves the focus, excepted).
    void keyTyped();
    void notesCaptionClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QWidget*, 7> boxes() const;
    void limitNotesLength();
    // Each caption is its box's buddy and gives the box its accessible name.
    void nameBoxesByTheirCaptions();
    void layOut(QWidget* surface);
};
