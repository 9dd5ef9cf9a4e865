// The widths of the event list's six visible columns.
#pragma once

#include <QObject>
#include <array>

class EventListModel;
class QTreeView;

// The widths of the six columns of a list `width` pixels wide: their design shares of it, except
// that a date column narrower than `dateWidth` widens to it, taking the width from the four text
// columns in proportion to their shares. The dates stop widening where a text column would fall
// below `textFloor`. The widths add up to `width`.
std::array<int, 6> columnWidths(int width, int dateWidth, int textFloor);

// Keeps the list view's columns filling its width, and its two date columns wide enough for the
// widest date the list holds and for every date of a four-digit year, so that no date is cut.
// They narrow only when the list is filled anew or the font changes.
class ListColumns : public QObject
{
    Q_OBJECT

public:
    // Lives no longer than the view and the list.
    ListColumns(QTreeView& view, const EventListModel& list);

    // The width a date column needs for the widest date in the view's font, with the cell's text
    // margins.
    int dateWidth();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void remeasureSoon();
    void widenFor(int first, int last);
    double widestDateIn(int first, int last) const;

    QTreeView& view_;
    const EventListModel& list_;
    // The widest date's text, -1 until measured for the list and the font as they are.
    double widestDate_ = -1;
};
