#include "list_columns.h"

#include "date_text.h"
#include "event_list_model.h"
#include "form_layout.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kStartDateColumn = 1;
constexpr int kEndDateColumn = 2;

bool isDateColumn(int column)
{
    return column == kStartDateColumn || column == kEndDateColumn;
}

// The widest of the dates "30 Jan 9999" to "30 Dec 9999": no date of a four-digit year is wider
// unless the font's digits differ in width.
double widestFourDigitYearDate(const QFont& font)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, metrics.horizontalAdvance(DisplayDateText(9999, month, 30)));
    return widest;
}

// The width of a text in a font, summed from its characters' advances: measuring the text whole
// takes tens of microseconds, too long for every date of a long list. Kerning, which the sum
// leaves out, mostly narrows a text.
class TextWidths
{
public:
    explicit TextWidths(const QFontMetricsF& metrics) : metrics_(metrics) { advances_.fill(-1); }

    double estimate(QStringView text)
    {
        double width = 0;
        for (const QChar c : text) {
            if (c.unicode() >= advances_.size())
                return metrics_.horizontalAdvance(text.toString());
            double& advance = advances_[c.unicode()];
            if (advance < 0)
                advance = metrics_.horizontalAdvance(c);
            width += advance;
        }
        return width;
    }

private:
    const QFontMetricsF& metrics_;
    std::array<double, 128> advances_;
};

} // namespace

std::array<int, 6> columnWidths(int width, int dateWidth, int textFloor)
{
    std::array<double, 6> wanted;
    double textShares = 0;
    double narrowestTextShare = 1;
    for (std::size_t column = 0; column < wanted.size(); ++column) {
        wanted[column] = kColumnShares[column] * width;
        if (!isDateColumn(static_cast<int>(column))) {
            textShares += kColumnShares[column];
            narrowestTextShare = std::min(narrowestTextShare, kColumnShares[column]);
        }
    }
    // The most a date column can take with the narrowest text column still at the floor.
    const double dateRoom = (width - textFloor * textShares / narrowestTextShare) / 2;
    const double date =
        std::max(wanted[kStartDateColumn], std::min<double>(dateWidth, std::floor(dateRoom)));
    const double textWidth = width - 2 * date;
    for (std::size_t column = 0; column < wanted.size(); ++column) {
        wanted[column] = isDateColumn(static_cast<int>(column))
                             ? date
                             : textWidth * kColumnShares[column] / textShares;
    }
    // Edges rounded, so that the columns fill the width exactly.
    std::array<int, 6> widths;
    double edge = 0;
    int left = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        edge += wanted[column];
        const int right = static_cast<int>(std::lround(edge));
        widths[column] = right - left;
        left = right;
    }
    return widths;
}

ListColumns::ListColumns(QTreeView& view, const EventListModel& list) : view_(view), list_(list)
{
    view_.installEventFilter(this);
    view_.viewport()->installEventFilter(this);
    connect(&list_, &QAbstractItemModel::modelReset, this, &ListColumns::remeasureSoon);
    // Rows that come or change may widen the dates; rows that go narrow them only when they held
    // a date wider than any of four digits: one change measures its own rows only.
    connect(&list_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { widenFor(first, last); });
    connect(&list_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                if (widestDate_ < 0)
                    return;
                const double leaving = widestDateIn(first, last);
                if (leaving >= widestDate_ && leaving > widestFourDigitYearDate(view_.font()))
                    remeasureSoon();
            });
    connect(&list_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                widenFor(first.row(), last.row());
            });
}

int ListColumns::dateWidth()
{
    if (widestDate_ < 0) {
        widestDate_ =
            std::max(widestDateIn(0, list_.count() - 1), widestFourDigitYearDate(view_.font()));
    }
    // The cell's text margins, as the item views' styles lay a cell out.
    const int margin =
        view_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view_) + 1;
    return static_cast<int>(std::ceil(widestDate_)) + 2 * margin;
}

// The widest date text of the rows from `first` to `last` (counting from 0) in the view's font.
// The text found widest by its characters is measured whole too, in case its kerning widens it.
double ListColumns::widestDateIn(int first, int last) const
{
    const QFontMetricsF metrics(view_.font());
    TextWidths widths(metrics);
    double widest = 0;
    QString widestText;
    const std::vector<HistoryEvent>& events = list_.events();
    for (int row = std::max(first, 0); row <= last && row < list_.count(); ++row) {
        for (const HistoryEvent::Field date : {HistoryEvent::StartDate, HistoryEvent::EndDate}) {
            const DateChars text = events[row].date(date).displayChars();
            const double width = widths.estimate(text.view());
            if (width > widest) {
                widest = width;
                widestText = text.view().toString();
            }
        }
    }
    return std::max(widest, metrics.horizontalAdvance(widestText));
}

void ListColumns::widenFor(int first, int last)
{
    if (widestDate_ < 0)
        return;
    const double widest = widestDateIn(first, last);
    if (widest <= widestDate_)
        return;
    widestDate_ = widest;
    QTimer::singleShot(0, this, &ListColumns::fit);
}

void ListColumns::fit()
{
    const std::array<int, 6> widths =
        columnWidths(view_.viewport()->width(), dateWidth(), view_.header()->minimumSectionSize());
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        view_.setColumnWidth(column, widths[column]);
}

// A list filled anew is measured once it has been made whole.
void ListColumns::remeasureSoon()
{
    if (widestDate_ < 0)
        return;
    widestDate_ = -1;
    QTimer::singleShot(0, this, &ListColumns::fit);
}

bool ListColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == view_.viewport()) {
        fit();
    } else if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) &&
               watched == &view_) {
        widestDate_ = -1;
        fit();
    }
    return QObject::eventFilter(watched, event);
}
