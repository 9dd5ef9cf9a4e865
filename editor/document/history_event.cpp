#include "history_event.h"

#include <algorithm>

namespace {

// The sizes of the texts, those beyond HistoryEvent::kMaxTextSize characters in all cut.
std::array<int, HistoryEvent::FieldCount> sizesOf(const HistoryEvent::Texts& texts)
{
    std::array<int, HistoryEvent::FieldCount> sizes{};
    qsizetype room = HistoryEvent::kMaxTextSize;
    for (int field = 0; field < HistoryEvent::FieldCount; ++field) {
        sizes[field] = static_cast<int>(std::min(texts[field].size(), room));
        room -= sizes[field];
    }
    return sizes;
}

qsizetype totalOf(const std::array<int, HistoryEvent::FieldCount>& sizes)
{
    qsizetype total = 0;
    for (const int size : sizes)
        total += size;
    return total;
}

} // namespace

// A list holds many events: each takes no more than this.
static_assert(sizeof(HistoryEvent) <= 64);

TextBlocks::TextBlocks(std::vector<HistoryEvent>& previous)
{
    std::vector<TextBlock*> blocks;
    for (const HistoryEvent& event : previous) {
        if (event.block_ && (blocks.empty() || blocks.back() != event.block_.data()))
            blocks.push_back(event.block_.data());
    }
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    spare_.assign(blocks.begin(), blocks.end());
    previous.clear();
    // A block that an event elsewhere still holds (a copy kept for undo) stays as it is.
    std::erase_if(spare_, [this](const QExplicitlySharedDataPointer<TextBlock>& block) {
        return block->ref.loadRelaxed() != 1 || block->size() != blockSize_;
    });
}

char16_t* TextBlocks::take(qsizetype size, QExplicitlySharedDataPointer<TextBlock>& block,
                           std::uint16_t& start)
{
    if (!current_ || current_->size() - used_ < size) {
        if (size <= blockSize_ && !spare_.empty()) {
            current_ = std::move(spare_.back());
            spare_.pop_back();
        } else {
            current_ = new TextBlock(std::max(size, blockSize_));
        }
        used_ = 0;
    }
    block = current_;
    start = static_cast<std::uint16_t>(used_);
    used_ += size;
    return current_->chars() + start;
}

HistoryEvent::HistoryEvent(const Texts& texts, const EventFileBytes& fileBytes)
{
    const std::array<int, FieldCount> sizes = sizesOf(texts);
    // A block of its own, exactly as large as its texts.
    TextBlocks own(totalOf(sizes));
    *this = HistoryEvent(
        sizes,
        [&](Field field, QChar* out) { std::copy_n(texts[field].begin(), sizes[field], out); },
        fileBytes, own);
}

QStringView HistoryEvent::field(Field field) const
{
    if (!block_)
        return {};
    const int start = field == 0 ? 0 : ends_[field - 1];
    return QStringView(block_->chars() + start_ + start, ends_[field] - start);
}

bool HistoryEvent::sameContentAs(const HistoryEvent& other) const
{
    if (fileBytes_ != other.fileBytes_)
        return false;
    // Copies of one event share their texts.
    if (block_ == other.block_ && start_ == other.start_ && ends_ == other.ends_)
        return true;
    for (int each = 0; each < FieldCount; ++each) {
        if (field(static_cast<Field>(each)) != other.field(static_cast<Field>(each)))
            return false;
    }
    return true;
}

void HistoryEvent::setText(Field field, QStringView text)
{
    if (this->field(field) == text)
        return;
    if (field == StartDate) {
        fileBytes_.startDateStored = false;
        typedDates_[dateSlot(StartDate)] = {};
    }
    if (field == EndDate) {
        fileBytes_.endDateStored = false;
        typedDates_[dateSlot(EndDate)] = {};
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
    typedDates_[dateSlot(dateField)] = TypedDate(numbers);
}

std::optional<StoredDate> HistoryEvent::typedDate(Field dateField) const
{
    return typedDates_[dateSlot(dateField)].date();
}

// The numbers as one count, 1 and up: ((year * 13) + month) * 32 + day + 1.
HistoryEvent::TypedDate::TypedDate(const StoredDate& date)
{
    if (date.year < 0 || date.year > kMaxYear || date.month < 0 || date.month > 12 ||
        date.day < 0 || date.day > 31)
        return;
    const std::uint32_t count =
        (static_cast<std::uint32_t>(date.year) * 13 + static_cast<std::uint32_t>(date.month)) * 32 +
        static_cast<std::uint32_t>(date.day) + 1;
    bytes_ = {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
              static_cast<std::uint8_t>(count >> 16)};
}

std::optional<StoredDate> HistoryEvent::TypedDate::date() const
{
    const std::uint32_t count = bytes_[0] | bytes_[1] << 8 | bytes_[2] << 16;
    if (count == 0)
        return std::nullopt;
    const int value = static_cast<int>(count - 1);
    return StoredDate{value / 32 / 13, value / 32 % 13, value % 32};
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
