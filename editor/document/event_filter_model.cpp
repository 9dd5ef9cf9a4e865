#include "event_filter_model.h"

#include "event_list_model.h"
#include "permutation.h"
#include "search_folding.h"

#include <QElapsedTimer>
#include <algorithm>

namespace {

int dayKey(const StoredDate& date)
{
    return date.year * 10000 + date.month * 100 + date.day;
}

// The last day a date stands for, as a key: all of its month, or all of its year.
int lastDayKey(const StoredDate& date)
{
    return date.year * 10000 + (date.month == 0 ? 12 : date.month) * 100 +
           (date.day == 0 ? 31 : date.day);
}

} // namespace

EventFilterModel::EventFilterModel(EventListModel& list, QObject* parent)
    : QSortFilterProxyModel(parent), list_(list)
{
    // Connected before the proxy's own handlers, so that the keys and the rows kept in view are
    // up to date when it filters the changed rows again.
    connect(&list_, &EventListModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                for (int row = first.row(); row <= last.row(); ++row) {
                    if (static_cast<std::size_t>(row) < keys_.size())
                        keys_[row] = {};
                }
                keepShown(first, last);
                foldAllRowsSoon();
            });
    connect(&list_, &EventListModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                if (!keys_.empty())
                    keys_.insert(keys_.begin() + first, last - first + 1, RowKeys{});
                foldAllRowsSoon();
            });
    connect(&list_, &EventListModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (!keys_.empty())
                    keys_.erase(keys_.begin() + first, keys_.begin() + last + 1);
            });
    connect(&list_, &EventListModel::rowsReordered, this, &EventFilterModel::followNewOrder);
    connect(&list_, &EventListModel::modelReset, this, [this] {
        forgetKeys();
        keptShown_.clear();
        foldAllRowsSoon();
    });
    setSourceModel(&list_);
    connect(&folding_, &QTimer::timeout, this, &EventFilterModel::foldSomeRows);
}

// The keys move with their rows; those of rows the list moved otherwise are made anew, as each
// names the row it was made for.
void EventFilterModel::followNewOrder(const std::vector<int>& order)
{
    if (keys_.size() != order.size()) {
        forgetKeys();
        foldAllRowsSoon();
        return;
    }
    permute(keys_, order, keysRoom_);
    if (folding_.isActive())
        foldedUpTo_ = 0;
}

// Once the window has shown what changed.
void EventFilterModel::foldAllRowsSoon()
{
    constexpr int kWaitMilliseconds = 100;
    foldedUpTo_ = 0;
    folding_.start(kWaitMilliseconds);
}

void EventFilterModel::foldSomeRows()
{
    folding_.setInterval(0);
    // Short enough that a key pressed meanwhile is not kept waiting.
    constexpr qint64 kSliceNanoseconds = 2'000'000;
    QElapsedTimer spent;
    spent.start();
    const int rows = list_.count();
    while (foldedUpTo_ < rows && spent.nsecsElapsed() < kSliceNanoseconds)
        foldedTextsOf(foldedUpTo_++);
    if (foldedUpTo_ >= rows)
        folding_.stop();
}

void EventFilterModel::setSearchText(const QString& text)
{
    const QString folded = foldedForSearch(text.trimmed());
    if (folded == foldedSearch_)
        return;
    foldedSearch_ = folded;
    refilter();
}

void EventFilterModel::setStartDateRange(std::optional<StoredDate> from,
                                         std::optional<StoredDate> to)
{
    const std::optional<int> fromDay = from ? std::optional<int>(dayKey(*from)) : std::nullopt;
    const std::optional<int> toDay = to ? std::optional<int>(lastDayKey(*to)) : std::nullopt;
    if (fromDay == fromDay_ && toDay == toDay_)
        return;
    fromDay_ = fromDay;
    toDay_ = toDay;
    refilter();
}

bool EventFilterModel::isFiltering() const
{
    return !foldedSearch_.isEmpty() || fromDay_ || toDay_;
}

// The list gives every row of a column the same flags. A view asks for each row's flags whenever
// it lays the whole list out again, after every sort, and finding each row's source would cost
// more than the rest of that layout.
Qt::ItemFlags EventFilterModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return QSortFilterProxyModel::flags(index);
    return list_.flags(list_.index(0, index.column()));
}

void EventFilterModel::refilter()
{
    keptShown_.clear();
    // One change of layout rather than a removal or insertion for each run of rows, which a view
    // of a long list takes far longer to follow.
    invalidate();
}

void EventFilterModel::keepShown(const QModelIndex& first, const QModelIndex& last)
{
    if (!isFiltering())
        return;
    for (int row = first.row(); row <= last.row(); ++row) {
        if (!isKeptShown(row))
            keptShown_.append(QPersistentModelIndex(list_.index(row, 0)));
    }
}

void EventFilterModel::keepInView(int position)
{
    if (!isFiltering() || position < 1 || position > list_.rowCount())
        return;
    const QModelIndex row = list_.index(position - 1, 0);
    if (isKeptShown(row.row()))
        return;
    keepShown(row, row);
    invalidateRowsFilter();
}

void EventFilterModel::forgetKeys()
{
    keys_.clear();
}

EventFilterModel::RowKeys& EventFilterModel::keysOf(int sourceRow) const
{
    if (keys_.size() != static_cast<std::size_t>(list_.count()))
        keys_.assign(list_.count(), RowKeys{});
    RowKeys& keys = keys_[sourceRow];
    const EventListModel::RowId row = list_.rowId(sourceRow + 1);
    if (keys.row != row) {
        keys = RowKeys();
        keys.row = row;
    }
    return keys;
}

const QString& EventFilterModel::foldedTextsOf(int sourceRow) const
{
    QString& folded = keysOf(sourceRow).foldedTexts;
    if (folded.isNull()) {
        const HistoryEvent& event = list_.eventAt(sourceRow + 1);
        // A line break between the texts, which a typed search never holds, keeps a match
        // within one text.
        constexpr HistoryEvent::Field kSearched[] = {HistoryEvent::Title, HistoryEvent::Place,
                                                     HistoryEvent::Notes, HistoryEvent::Source};
        qsizetype length = 0;
        for (const HistoryEvent::Field field : kSearched)
            length += event.field(field).size() + 1;
        QString texts;
        texts.reserve(length);
        for (const HistoryEvent::Field field : kSearched) {
            texts += event.field(field);
            texts += u'\n';
        }
        folded = foldedForSearch(std::move(texts));
    }
    return folded;
}

int EventFilterModel::startDayOf(int sourceRow) const
{
    int& day = keysOf(sourceRow).startDay;
    if (day == kNotMade) {
        const EventDate& start = list_.eventAt(sourceRow + 1).date(HistoryEvent::StartDate);
        day = start.hasYear() ? dayKey(start.numbers()) : kNoDate;
    }
    return day;
}

bool EventFilterModel::isKeptShown(int sourceRow) const
{
    return std::any_of(
        keptShown_.cbegin(), keptShown_.cend(),
        [sourceRow](const QPersistentModelIndex& kept) { return kept.row() == sourceRow; });
}

bool EventFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!isFiltering() || sourceParent.isValid() || isKeptShown(sourceRow))
        return true;
    if (!foldedSearch_.isEmpty() && !foldedTextsOf(sourceRow).contains(foldedSearch_))
        return false;
    if (!fromDay_ && !toDay_)
        return true;
    const int startDay = startDayOf(sourceRow);
    return startDay != kNoDate && (!fromDay_ || startDay >= *fromDay_) &&
           (!toDay_ || startDay <= *toDay_);
}
