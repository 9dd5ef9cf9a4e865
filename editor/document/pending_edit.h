// What the commands below the main window need of the edit panel without knowing it: whether a
// document is open, an edit not yet accepted settled before they act, an empty panel once the
// event it showed is gone, and the panel's texts. The main window's editing implements it.
#pragma once

struct EditPanelTexts;

class PendingEdit
{
public:
    virtual ~PendingEdit() = default;

    // The panel stays locked until a document is first opened; commands that act on the
    // document do nothing while it is.
    virtual bool isLocked() const = 0;
    // Unlocks the panel and settles an edit not yet accepted, asking the user; false when the
    // command must stop.
    virtual bool PendingEditPrompt() = 0;
    // The panel shows no event of the list any more: it is emptied and idle.
    virtual void forgetEvent() = 0;
    // The panel's texts as they stand, accepted or not.
    virtual EditPanelTexts panelTexts() const = 0;
    // Puts the keyboard in the panel's first box.
    virtual void focusPanel() = 0;

protected:
    PendingEdit() = default;
    PendingEdit(const PendingEdit&) = default;
    PendingEdit& operator=(const PendingEdit&) = default;
};
