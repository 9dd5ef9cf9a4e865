/*
 * Shows the found paths as a table for the found-files window. setPaths rebuilds the rows with
 * folder and name only and starts a zero-interval timer. Each tick of readSomeSummaries reads
 * size, date and library summary for the rows in order until the time slice runs out, signals
 * dataChanged over them and, once every row is read, stops the timer and emits summariesRead.
 * While the library reports an open session, a tick reads nothing and the timer slows to the wait
 * interval. data answers the display, sort, tooltip, alignment and colour roles from each row.
 */
#include "found_files_model.h"

#include "chronel_library.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace {

// How long the window's thread reads summaries before it handles its events again. The library
// keeps one reading session in process-wide state, and loading and saving use it on this
// thread too: each summary is one whole session between two events, and none is read while a
// message shown in the middle of a load or save keeps that session open.
constexpr qint64 kReadingSliceMs = 10;
// How long reading waits for such a session to end.
constexpr int kSessionWaitMs = 50;

QString markOf(HistorySummary::Kind kind)
{
    switch (kind) {
    case HistorySummary::Kind::NotHistory:
        return QStringLiteral("Not a history file");
    case HistorySummary::Kind::Damaged:
        return QStringLiteral("Damaged");
    case HistorySummary::Kind::Unreadable:
        return QStringLiteral("Cannot be read");
    case HistorySummary::Kind::History:
        break;
    }
    return {};
}

QVariant yearShown(int year)
{
    return year > 0 ? QVariant(year) : QVariant();
}

} // namespace

FoundFilesModel::FoundFilesModel(ChronelLibrary& library, QObject* parent)
    : QAbstractTableModel(parent), library_(library)
{
    // A zero interval fires on every pass of the event loop once pending events are handled, so
    // reading shares the thread with the window.
    reading_.setInterval(0);
    connect(&reading_, &QTimer::timeout, this, &FoundFilesModel::readSomeSummaries);
}

void FoundFilesModel::setPaths(const QStringList& paths)
{
    beginResetModel();
    rows_.clear();
    rows_.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths) {
        const QFileInfo file(path);
        Row& row = rows_.emplace_back();
        row.path = path;
        row.folder = QDir::toNativeSeparators(file.path());
        row.name = file.fileName();
    }
    // A new list is read from its first row, even when the last one was still being read; the same
    // timer carries on.
    nextToRead_ = 0;
    endResetModel();
    reading_.start();
}

QString FoundFilesModel::pathAt(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? rows_[row].path : QString();
}

void FoundFilesModel::readSomeSummaries()
{
    const bool waitForSession = ChronelLibrary::sessionOpen();
    // The interval is set on every tick, so it drops back to 0 on the first tick after the session
    // closes.
    reading_.setInterval(waitForSession ? kSessionWaitMs : 0);
    if (waitForSession)
        return;
    QElapsedTimer slice;
    slice.start();
    const std::size_t first = nextToRead_;
    // The time is checked before each summary, so a tick always reads at least one row while rows
    // remain. A slow summary can run past the slice, but no new one starts after it.
    while (nextToRead_ < rows_.size() && slice.elapsed() < kReadingSliceMs)
        readSummary(rows_[nextToRead_++]);
    // One signal covers the rows read this tick, from Events to Modified, the columns that reading
    // fills. For example, first 5 and nextToRead_ 9 give rows 5 to 8.
    if (nextToRead_ > first) {
        emit dataChanged(index(static_cast<int>(first), Events),
                         index(static_cast<int>(nextToRead_ - 1), Modified));
    }
    // allRead also holds for an empty list, so setPaths with no paths emits summariesRead on the
    // first tick.
    if (allRead()) {
        reading_.stop();
        emit summariesRead();
    }
}

void FoundFilesModel::readSummary(Row& row)
{
    const QFileInfo file(row.path);
    // A missing file keeps size -1 and an invalid date, which show as empty cells.
    if (file.exists()) {
        row.size = file.size();
        row.modified = file.lastModified();
    }
    row.summary = ReadHistorySummary(library_, row.path);
}

int FoundFilesModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FoundFilesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FoundFilesModel::data(const QModelIndex& index, int role) const
{
    // An invalid index, or one from another model, is rejected before rows_ is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return displayed(row, index.column());
    case SortRole:
        return sortKey(row, index.column());
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(row.path);
    case Qt::TextAlignmentRole:
        // Events, First Year, Last Year and Size are right-aligned.
        return index.column() >= Events && index.column() <= Size
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    case Qt::ForegroundRole:
        // Files that will not open as history files stand apart from the rest.
        if (row.summary && row.summary->kind != HistorySummary::Kind::History)
            return QColor(Qt::darkRed);
        return {};
    default:
        return {};
    }
}

QVariant FoundFilesModel::displayed(const Row& row, int column) const
{
    switch (column) {
    case Folder:
        return row.folder;
    case Name:
        return row.name;
    case Size:
        // The size is -1 until the row is read, and stays -1 when the file is missing.
        return row.size >= 0 ? QLocale().formattedDataSize(row.size) : QVariant();
    case Modified:
        return row.modified.isValid() ? QLocale().toString(row.modified, QLocale::ShortFormat)
                                      : QVariant();
    default:
        break;
    }
    // The summary columns stay empty until the row is read.
    if (!row.summary)
        return {};
    const HistorySummary& summary = *row.summary;
    // A file that is not a history file shows its mark under Events only; its year columns stay
    // empty.
    if (summary.kind != HistorySummary::Kind::History)
        return column == Events ? QVariant(markOf(summary.kind)) : QVariant();
    if (column == Events)
        return summary.eventCount;
    // Only FirstYear and LastYear reach this point, and a year of 0 or less shows empty.
    return yearShown(column == FirstYear ? summary.firstYear : summary.lastYear);
}

QVariant FoundFilesModel::sortKey(const Row& row, int column) const
{
    switch (column) {
    case Size:
        // Sorting uses the raw byte count and date rather than the formatted text, so "2 KB" sorts
        // below "10 KB" and unread sizes (-1) come first.
        return row.size;
    case Modified:
        return row.modified;
    case Events:
    case FirstYear:
    case LastYear:
        // Files not yet read, then those marked, come before every history file.
        if (!row.summary)
            return -2;
        if (row.summary->kind != HistorySummary::Kind::History)
            return -1;
        // An empty year converts to 0. For example, an unread row gives -2, a damaged file -1, and
        // a history file without years 0.
        return displayed(row, column).toInt();
    default:
        // Folder and Name sort without regard to letter case.
        return displayed(row, column).toString().toLower();
    }
}

QVariant FoundFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // The headings follow the order of the Column enum.
    static const char* const kHeadings[ColumnCount] = {
        "Folder", "Name", "Events", "First Year", "Last Year", "Size", "Date Modified"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kHeadings[section])
                                                 : QVariant();
}
