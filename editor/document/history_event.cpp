#include "history_event.h"

#include <algorithm>
#include <cstring>

namespace {

// The sizes of the texts, those beyond HistoryEvent::kMaxTextSize characters in all cut.
std::array<int, HistoryEvent::kTextFieldCount> sizesOf(const HistoryEvent::Texts& texts)
{
    std::array<int, HistoryEvent::kTextFieldCount> sizes{};
    qsizetype room = HistoryEvent::kMaxTextSize;
    for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field) {
        sizes[field] = static_cast<int>(std::min(texts[field].size(), room));
        room -= sizes[field];
    }
    return sizes;
}

qsizetype totalOf(const std::array<int, HistoryEvent::kTextFieldCount>& sizes)
{
    qsizetype total = 0;
    for (const int size : sizes)
        total += size;
    return total;
}

// Characters that hold so many bytes, two to each.
qsizetype unitsOf(qsizetype bytes)
{
    return (bytes + 1) / 2;
}

// The characters the stored bytes of the marked fields take, each with its length; a field whose
// bytes are missing or too long is no longer marked.
qsizetype storedUnits(EventFileBytes& fileBytes, const HistoryEvent::StoredTexts& storedTexts)
{
    qsizetype units = 0;
    for (int field = 0; field < HistoryEvent::kTextFieldCount; ++field) {
        if (!fileBytes.textStored(field))
            continue;
        const QByteArrayView bytes = storedTexts[field];
        if (bytes.isNull() || bytes.size() > 0xFFFF) {
            fileBytes.storedTexts &= static_cast<std::uint8_t>(~(1u << field));
            continue;
        }
        units += 1 + unitsOf(bytes.size());
    }
    return units;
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

HistoryEvent::HistoryEvent(const Texts& texts, const EventDate& startDate, const EventDate& endDate,
                           const EventFileBytes& fileBytes, const StoredTexts& storedTexts)
{
    const std::array<int, kTextFieldCount> sizes = sizesOf(texts);
    EventFileBytes bytes = fileBytes;
    // A block of its own, exactly as large as its texts and stored bytes: those that outgrow
    // the largest shared block are given one of their own size all the same.
    const qsizetype size = totalOf(sizes) + storedUnits(bytes, storedTexts);
    TextBlocks own(std::min<qsizetype>(size, 0x10000));
    *this = HistoryEvent(
        sizes,
        [&](Field field, QChar* out) { std::copy_n(texts[field].begin(), sizes[field], out); },
        startDate, endDate, bytes, own, storedTexts);
}

qsizetype HistoryEvent::storedSize(const StoredTexts& storedTexts)
{
    return storedUnits(fileBytes_, storedTexts);
}

void HistoryEvent::keepStoredTexts(const StoredTexts& storedTexts, char16_t* out) const
{
    for (int field = 0; field < kTextFieldCount; ++field) {
        if (!fileBytes_.textStored(field))
            continue;
        const QByteArrayView bytes = storedTexts[field];
        *out++ = static_cast<char16_t>(bytes.size());
        std::memcpy(out, bytes.data(), static_cast<std::size_t>(bytes.size()));
        out += unitsOf(bytes.size());
    }
}

std::optional<QByteArrayView> HistoryEvent::storedText(Field textField) const
{
    if (!isText(textField) || !fileBytes_.textStored(textField))
        return std::nullopt;
    const char16_t* at = block_->chars() + start_ + ends_[kTextFieldCount - 1];
    for (int each = 0; each < textField; ++each) {
        if (fileBytes_.textStored(each))
            at += 1 + unitsOf(*at);
    }
    return QByteArrayView(reinterpret_cast<const char*>(at + 1), *at);
}

QStringView HistoryEvent::field(Field textField) const
{
    Q_ASSERT(isText(textField));
    if (!block_ || !isText(textField))
        return {};
    const int start = textField == 0 ? 0 : ends_[textField - 1];
    return QStringView(block_->chars() + start_ + start, ends_[textField] - start);
}

QString HistoryEvent::text(Field field) const
{
    switch (field) {
    case StartDate:
    case EndDate:
        return date(field).displayText();
    case SortKey:
        return startDate_.sortKey();
    default:
        return this->field(field).toString();
    }
}

bool HistoryEvent::sameContentAs(const HistoryEvent& other) const
{
    if (fileBytes_ != other.fileBytes_ || startDate_ != other.startDate_ ||
        endDate_ != other.endDate_)
        return false;
    // Copies of one event share their texts.
    if (block_ == other.block_ && start_ == other.start_ && ends_ == other.ends_)
        return true;
    for (int each = 0; each < kTextFieldCount; ++each) {
        const auto name = static_cast<Field>(each);
        if (field(name) != other.field(name) || storedText(name) != other.storedText(name))
            return false;
    }
    return true;
}

void HistoryEvent::setText(Field textField, QStringView text)
{
    Q_ASSERT(isText(textField));
    if (!isText(textField))
        return;
    Texts texts;
    for (int each = 0; each < kTextFieldCount; ++each)
        texts[each] = field(static_cast<Field>(each));
    texts[textField] = text;
    setTexts(texts);
}

void HistoryEvent::setTexts(const Texts& texts)
{
    // A changed text writes itself; a note given a text is no longer the empty one stored. An
    // unchanged text keeps the bytes its file stored.
    EventFileBytes fileBytes = fileBytes_;
    StoredTexts storedTexts;
    bool changed = false;
    for (int each = 0; each < kTextFieldCount; ++each) {
        const auto name = static_cast<Field>(each);
        if (field(name) == texts[each]) {
            storedTexts[each] = storedText(name).value_or(QByteArrayView());
            continue;
        }
        changed = true;
        fileBytes.storedTexts &= static_cast<std::uint8_t>(~(1u << each));
        if (name == Notes || name == Source || name == SubTag)
            fileBytes.emptyNote = false;
    }
    // The texts may be views into this event: the new one is made whole before it replaces it.
    if (changed)
        *this = HistoryEvent(texts, startDate_, endDate_, fileBytes, storedTexts);
}

void HistoryEvent::setDate(Field dateField, const EventDate& date)
{
    EventDate& kept = dateField == EndDate ? endDate_ : startDate_;
    if (kept.storedBytes() && kept.numbers() == date.numbers())
        return; // still the date its file stored
    kept = date;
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
