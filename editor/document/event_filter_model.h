// The event list as the find bar narrows it: the rows whose title, place, notes or source hold
// the searched text (without regard to letter case or accents), and whose start date lies in a
// range. The rows keep the list's order; the list itself, and so what is saved and printed, is
// never changed. The texts are folded for the search while the window is idle, a little at a
// time, once for each row and again for a row that changes, so that no keystroke waits for them.
#pragma once

#include "date_text.h"
#include "event_list_model.h"

#include <QList>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <optional>
#include <vector>

class EventFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit EventFilterModel(EventListModel& list, QObject* parent = nullptr);

    void setSearchText(const QString& text);
    // Either end may be left open (nothing). A date without a day or month stands for all of
    // its month or year: "to 1850" takes 31 Dec 1850.
    void setStartDateRange(std::optional<StoredDate> from, std::optional<StoredDate> to);
    // Keeps the event at a list position in view until the filter changes, as an event just
    // accepted must not vanish from under the user.
    void keepInView(int position);
    // True while some row could be left out.
    bool isFiltering() const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // What each row is compared by, each made the first time it is needed after a change of the
    // row, so that a keystroke compares without folding or reading dates again. Kept by row
    // number, each names the row it was made for: keys found under another row are made anew,
    // so that no move of the rows can leave a row compared by another's keys.
    struct RowKeys
    {
        EventListModel::RowId row = EventListModel::kNoRow;
        QString foldedTexts;     // null: not made yet
        int startDay = kNotMade; // yyyymmdd with 00 for an absent month or day
    };
    static constexpr int kNotMade = -2;
    static constexpr int kNoDate = -1;
    RowKeys& keysOf(int sourceRow) const;
    const QString& foldedTextsOf(int sourceRow) const;
    int startDayOf(int sourceRow) const;
    bool isKeptShown(int sourceRow) const;
    void keepShown(const QModelIndex& first, const QModelIndex& last);
    void forgetKeys();
    void followNewOrder(const std::vector<int>& order);
    // Folds the texts of rows not folded yet for a moment, then lets the window go on.
    void foldSomeRows();
    void foldAllRowsSoon();
    void refilter();

    EventListModel& list_;
    QString foldedSearch_;
    std::optional<int> fromDay_;
    std::optional<int> toDay_;
    // Rows whose texts change while the filter is on, and rows just accepted, stay in view until
    // the filter changes, so that an event does not vanish as it is accepted.
    QList<QPersistentModelIndex> keptShown_;
    mutable std::vector<RowKeys> keys_;
    std::vector<RowKeys> keysRoom_;
    QTimer folding_;
    // The rows before it have their texts folded.
    int foldedUpTo_ = 0;
};
