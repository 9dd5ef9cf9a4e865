#include "main_toolbar.h"

#include "deliberate_picks.h"
#include "form_layout.h"
#include "images.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolBar>
#include <algorithm>

namespace {

// However long the found paths, the selector asks for no more than this many letters' width.
constexpr int kSelectorLeastLetters = 16;

struct ToolbarButton
{
    const char* key;
    const char* toolTip;
    int image;
};

// Load_ToolBar's buttons in order; a button without a key is a separator.
constexpr ToolbarButton kToolbarButtons[] = {
    {"NewFile", "New File", Images::NewFile},
    {nullptr, nullptr, 0},
    {"OpenFile", "Open File", Images::OpenFile},
    {nullptr, nullptr, 0},
    {"AddEvent", "Add Event", Images::Add},
    {"DeleteEvent", "Delete Event", Images::Delete},
    {nullptr, nullptr, 0},
    {"Undo", "Undo", Images::Undo},
    {"Redo", "Redo", Images::Redo},
    {nullptr, nullptr, 0},
    {"SaveFile", "Save File", Images::SaveFile},
    {"Print", "Print", Images::Print},
    {"Help", "Help", Images::Help},
    {nullptr, nullptr, 0},
    {"CancelScan", "Cancel Scan (Esc)", Images::Stop},
    {nullptr, nullptr, 0},
};

} // namespace

QAction* loadToolbarButtons(QToolBar& toolbar, const std::function<void(const QString&)>& click)
{
    QAction* last = nullptr;
    for (const ToolbarButton& button : kToolbarButtons) {
        if (button.key) {
            const QString key = QLatin1StringView(button.key);
            last = toolbar.addAction(Images::toolbarImage(button.image), QString(), &toolbar,
                                     [click, key] { click(key); });
            last->setObjectName(key);
            last->setToolTip(QLatin1StringView(button.toolTip));
            if (QWidget* widget = toolbar.widgetForAction(last))
                widget->setAccessibleName(last->toolTip());
        } else {
            last = toolbar.addSeparator();
        }
    }
    return last;
}

void followMenuEntry(QToolBar& toolbar, QAction& button, QAction& entry)
{
    const auto follow = [&toolbar, &button, &entry] {
        button.setEnabled(entry.isEnabled());
        button.setToolTip(entry.toolTip());
        if (QWidget* widget = toolbar.widgetForAction(&button))
            widget->setAccessibleName(button.toolTip());
    };
    QObject::connect(&entry, &QAction::changed, &toolbar, follow);
    follow();
}

QComboBox* createFileSelector(QToolBar& toolbar)
{
    auto* selector = new QComboBox(&toolbar);
    selector->setObjectName(QStringLiteral("Combo1"));
    selector->setEditable(true);
    acceptOnlyDeliberatePicks(*selector);
    selector->setAccessibleName(QStringLiteral("Found history files"));
    selector->lineEdit()->setAccessibleName(selector->accessibleName());
    // The found paths never widen the window: the selector asks for a few letters' width and
    // shows the whole path in its drop-down list and its tooltip.
    selector->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    selector->setMinimumContentsLength(kSelectorLeastLetters);
    selector->view()->setTextElideMode(Qt::ElideMiddle);
    QObject::connect(selector, &QComboBox::editTextChanged, selector, &QWidget::setToolTip);
    return selector;
}

void placeFileSelector(QToolBar& toolbar, QComboBox& selector, QAction* last, double dpi)
{
    // However narrow the window, the selector has room beside the buttons and ends with the list.
    toolbar.setMinimumWidth(toolbar.sizeHint().width() + selector.minimumSizeHint().width() +
                            twipsToPixels(FormDesign::kMargin, dpi));
    // The found-files selector sits on the toolbar, in front of its buttons.
    const QWidget* lastButton = toolbar.widgetForAction(last);
    const int top = (lastButton ? lastButton->y() : 0) + twipsToPixels(15, dpi);
    // A large font makes the selector taller than designed, and the toolbar with it.
    const int height =
        std::max(twipsToPixels(FormDesign::kComboHeight, dpi), selector.sizeHint().height());
    toolbar.setMinimumHeight(height + 2 * top);
    selector.setGeometry(lastButton ? lastButton->x() : 0, top,
                         twipsToPixels(FormDesign::kComboWidth, dpi), height);
    selector.raise();
}

// In a narrow window the selector stops at the toolbar's buttons rather than hide them, and
// gives up width rather than reach past the list. The buttons' extent is the toolbar's own
// measure: their places are not yet laid out when the window is first shown.
void fitFileSelector(QToolBar& toolbar, QComboBox& selector, int listEnd, double dpi)
{
    const int buttonsEnd = toolbar.sizeHint().width();
    const int left = std::max(listEnd - twipsToPixels(FormDesign::kComboWidth, dpi), buttonsEnd);
    selector.setGeometry(left, selector.y(),
                         std::max(listEnd - left, selector.minimumSizeHint().width()),
                         selector.height());
}
