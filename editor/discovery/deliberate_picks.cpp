#include "deliberate_picks.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Keys by which a closed combo box would pick an entry on its own.
bool picksWithoutTheList(const QKeyEvent& key)
{
    if (key.modifiers() & Qt::AltModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

class NoPickWithoutTheList : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel)
            return true;
        if (event->type() == QEvent::KeyPress)
            return picksWithoutTheList(*static_cast<QKeyEvent*>(event));
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void acceptOnlyDeliberatePicks(QComboBox& selector)
{
    // The open list grabs the keyboard, so its own Enter never passes through here.
    auto* filter = new NoPickWithoutTheList(&selector);
    selector.installEventFilter(filter);
    if (QLineEdit* text = selector.lineEdit())
        text->installEventFilter(filter);
}
