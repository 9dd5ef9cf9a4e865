// The find bar above the list: a search text and a start date range that narrow the rows the
// list shows, with the count of rows left. Closing it shows the whole list again.
#pragma once

#include <QWidget>

class EventFilterModel;
class EventListModel;
class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(EventFilterModel& filter, const EventListModel& list, QWidget* parent = nullptr);

    QLineEdit* FindEd;
    QLineEdit* FromDateEd;
    QLineEdit* ToDateEd;
    // "12 of 5,000 events", or what is wrong with a date typed.
    QLabel* CountSt;
    QToolButton* PreviousBt;
    QToolButton* NextBt;
    QToolButton* CloseBt;

    // Shows the bar with the search text selected, ready to be typed over.
    void open();
    // Empties the texts, so that the list shows every event, and hides the bar.
    void clearAndHide();

signals:
    // Step to the next (1) or previous (-1) row the list shows.
    void stepRequested(int step);
    // The rows the list shows were chosen anew.
    void filterChanged();
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySearchText();
    void applyDateRange();
    void showCount();
    void layOut();

    EventFilterModel& filter_;
    const EventListModel& list_;
    // What is wrong with the date range, shown instead of the count while there is anything.
    QString dateProblem_;
};
