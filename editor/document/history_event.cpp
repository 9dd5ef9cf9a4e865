#include "history_event.h"

#include <algorithm>

namespace {

std::array<int, HistoryEvent::FieldCount> sizesOf(const HistoryEvent::Texts& texts)
{
    std::array<int, HistoryEvent::FieldCount> sizes{};
    for (int field = 0; field < HistoryEvent::FieldCount; ++field)
        sizes[field] = static_cast<int>(texts[field].size());
    return sizes;
}

} // namespace

HistoryEvent::HistoryEvent(const Texts& texts, const EventFileBytes& fileBytes)
    : HistoryEvent(
          sizesOf(texts),
          [&texts](Field field, QChar* out) {
              std::copy(texts[field].begin(), texts[field].end(), out);
          },
          fileBytes)
{}

QStringView HistoryEvent::field(Field field) const
{
    const int start = field == 0 ? 0 : ends_[field - 1];
    return QStringView(texts_).sliced(start, ends_[field] - start);
}

void HistoryEvent::setText(Field field, QStringView text)
{
    if (this->field(field) == text)
        return;
    if (field == StartDate) {
        fileBytes_.startDateStored = false;
        typedDates_[dateSlot(StartDate)].kept = false;
    }
    if (field == EndDate) {
        fileBytes_.endDateStored = false;
        typedDates_[dateSlot(EndDate)].kept = false;
    }
    Texts texts;
    for (int each = 0; each < FieldCount; ++each)
        texts[each] = this->field(static_cast<Field>(each));
    const QString copy = text.toString(); // the text may be a view into this event
    texts[field] = copy;
    const auto typedDates = typedDates_;
    *this = HistoryEvent(texts, fileBytes_);
    typedDates_ = typedDates;
}

void HistoryEvent::setDate(Field dateField, QStringView text, const StoredDate& numbers)
{
    if (this->field(dateField) == text && storedDate(dateField))
        return; // still the date its file stored
    setText(dateField, text);
    typedDates_[dateSlot(dateField)] = {numbers.year, static_cast<int8_t>(numbers.month),
                                        static_cast<int8_t>(numbers.day), true};
}

std::optional<StoredDate> HistoryEvent::typedDate(Field dateField) const
{
    const TypedDate& date = typedDates_[dateSlot(dateField)];
    if (!date.kept)
        return std::nullopt;
    return StoredDate{date.year, date.month, date.day};
}

std::optional<RawDate> HistoryEvent::storedDate(Field dateField) const
{
    if (dateField == StartDate && fileBytes_.startDateStored)
        return fileBytes_.startDate;
    if (dateField == EndDate && fileBytes_.endDateStored)
        return fileBytes_.endDate;
    return std::nullopt;
}

std::optional<HistoryEvent::Field> HistoryEvent::fieldOfColumn(int column)
{
    switch (column) {
    case 0:
        return Title;
    case 1:
        return StartDate;
    case 2:
        return EndDate;
    case 3:
        return Place;
    case 4:
        return Notes;
    case 5:
        return Source;
    case 6:
        return SubTag;
    case 8:
        return SortKey;
    default:
        return std::nullopt;
    }
}
