#include "find_bar.h"

#include "event_date.h"
#include "event_filter_model.h"
#include "event_list_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace {

QLineEdit* makeBox(QWidget* bar, const char* name, const QString& accessibleName,
                   const QString& placeholder)
{
    auto* box = new QLineEdit(bar);
    box->setObjectName(QLatin1StringView(name));
    box->setAccessibleName(accessibleName);
    box->setPlaceholderText(placeholder);
    box->setClearButtonEnabled(true);
    return box;
}

QToolButton* makeButton(QWidget* bar, const char* name, const QString& toolTip)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1StringView(name));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    return button;
}

// The date a range box reads as: nothing for an empty box, else a date with a year.
struct RangeEnd
{
    std::optional<StoredDate> date;
    bool readable = true;
};

RangeEnd readRangeEnd(const QLineEdit& box)
{
    const std::optional<EventDate> date = EventDate::fromText(box.text());
    if (date && date->isEmpty())
        return {};
    if (!date || !date->hasYear())
        return {std::nullopt, false};
    return {date->numbers(), true};
}

} // namespace

FindBar::FindBar(EventFilterModel& filter, const EventListModel& list, QWidget* parent)
    : QWidget(parent), filter_(filter), list_(list)
{
    setObjectName(QStringLiteral("FindBar"));
    FindEd = makeBox(this, "FindEd", QStringLiteral("Find"),
                     QStringLiteral("Title, place, notes or source"));
    FromDateEd =
        makeBox(this, "FromDateEd", QStringLiteral("Start date from"), QStringLiteral("e.g. 1850"));
    ToDateEd =
        makeBox(this, "ToDateEd", QStringLiteral("Start date to"), QStringLiteral("e.g. Jun 1851"));
    CountSt = new QLabel(this);
    CountSt->setObjectName(QStringLiteral("CountSt"));
    // Room for the longest count; a longer message about a date does not widen the window but
    // wraps onto a second line, whose room the bar keeps so that nothing moves when it comes.
    CountSt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    CountSt->setWordWrap(true);
    CountSt->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    CountSt->setFixedHeight(2 * CountSt->fontMetrics().lineSpacing());
    CountSt->setMinimumWidth(std::max(
        CountSt->fontMetrics().horizontalAdvance(QStringLiteral("65,535 of 65,535 events")),
        CountSt->fontMetrics().horizontalAdvance(
            QStringLiteral("type e.g. 15 Jun 1850, Jun 1850 or 1850"))));
    PreviousBt = makeButton(this, "PreviousBt", QStringLiteral("Previous match (Shift+F3)"));
    PreviousBt->setArrowType(Qt::UpArrow);
    NextBt = makeButton(this, "NextBt", QStringLiteral("Next match (F3)"));
    NextBt->setArrowType(Qt::DownArrow);
    CloseBt = makeButton(this, "CloseBt", QStringLiteral("Close (Esc)"));
    CloseBt->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));

    connect(FindEd, &QLineEdit::textChanged, this, &FindBar::applySearchText);
    for (QLineEdit* box : {FromDateEd, ToDateEd})
        connect(box, &QLineEdit::textChanged, this, &FindBar::applyDateRange);
    for (QWidget* control :
         std::initializer_list<QWidget*>{FindEd, FromDateEd, ToDateEd, PreviousBt, NextBt, CloseBt})
        control->installEventFilter(this);
    connect(PreviousBt, &QToolButton::clicked, this, [this] { emit stepRequested(-1); });
    connect(NextBt, &QToolButton::clicked, this, [this] { emit stepRequested(1); });
    connect(CloseBt, &QToolButton::clicked, this, &FindBar::clearAndHide);
    // The count follows every change of the list and of the rows shown.
    for (const QAbstractItemModel* rows : {static_cast<const QAbstractItemModel*>(&filter_),
                                           static_cast<const QAbstractItemModel*>(&list_)}) {
        connect(rows, &QAbstractItemModel::rowsInserted, this, &FindBar::showCount);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, &FindBar::showCount);
        connect(rows, &QAbstractItemModel::modelReset, this, &FindBar::showCount);
        connect(rows, &QAbstractItemModel::layoutChanged, this, &FindBar::showCount);
    }
    layOut();
    showCount();
    hide();
}

void FindBar::layOut()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    const auto caption = [this](const QString& text, QLineEdit* box) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        return label;
    };
    row->addWidget(caption(QStringLiteral("Find:"), FindEd));
    row->addWidget(FindEd, 3);
    row->addWidget(caption(QStringLiteral("Start date from:"), FromDateEd));
    row->addWidget(FromDateEd, 1);
    row->addWidget(caption(QStringLiteral("to:"), ToDateEd));
    row->addWidget(ToDateEd, 1);
    row->addWidget(CountSt, 2);
    for (QToolButton* button : {PreviousBt, NextBt, CloseBt})
        row->addWidget(button);
}

void FindBar::open()
{
    show();
    FindEd->setFocus(Qt::ShortcutFocusReason);
    FindEd->selectAll();
    emit openChanged(true);
}

void FindBar::clearAndHide()
{
    for (QLineEdit* box : {FindEd, FromDateEd, ToDateEd})
        box->clear();
    // Told while the bar still shows, so that the focus can be given back to the list.
    emit openChanged(false);
    hide();
}

void FindBar::applySearchText()
{
    filter_.setSearchText(FindEd->text());
    showCount();
    emit filterChanged();
}

// A date still being typed narrows nothing: the range keeps only the ends that read as dates,
// and the bar says which end does not.
void FindBar::applyDateRange()
{
    const RangeEnd from = readRangeEnd(*FromDateEd);
    const RangeEnd to = readRangeEnd(*ToDateEd);
    dateProblem_.clear();
    if (!from.readable || !to.readable) {
        dateProblem_ = (from.readable ? QStringLiteral("To") : QStringLiteral("From")) +
                       QStringLiteral(" is not a date: type e.g. 15 Jun 1850, Jun 1850 or 1850");
    }
    filter_.setStartDateRange(from.date, to.date);
    showCount();
    emit filterChanged();
}

void FindBar::showCount()
{
    const QLocale locale;
    const int total = list_.count();
    const QString text =
        !dateProblem_.isEmpty()
            ? dateProblem_
            : locale.toString(filter_.rowCount()) + QStringLiteral(" of ") +
                  locale.toString(total) +
                  (total == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));
    CountSt->setText(text);
    // Where even two lines are too narrow for the advice, the message says only what is wrong.
    if (CountSt->heightForWidth(CountSt->width()) > CountSt->height())
        CountSt->setText(text.section(u':', 0, 0));
    CountSt->setStyleSheet(dateProblem_.isEmpty() ? QString() : QStringLiteral("color: #a00000"));
    CountSt->setToolTip(text);
}

void FindBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showCount();
}

// Escape closes the bar from any of its controls, before the window's own Escape (Cancel in the
// edit panel) sees it; in a box, Enter steps to the next match, Shift+Enter to the previous one.
bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       qobject_cast<QLineEdit*>(watched);
    if (key->key() != Qt::Key_Escape && !enter)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (enter)
        emit stepRequested(key->modifiers() & Qt::ShiftModifier ? -1 : 1);
    else
        clearAndHide();
    return true;
}
