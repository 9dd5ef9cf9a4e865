#include "csv_text.h"

#include "code_page.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace Csv {

namespace {

constexpr QChar kQuote = u'"';
constexpr char16_t kReplacementCharacter = 0xFFFD;

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Whether a text that a UTF-8 decoder made of bytes with errors is mostly UTF-8: it has at least
// as many letters beyond ASCII as bytes that were not UTF-8. A Windows-1252 text has a few byte
// pairs that are UTF-8 by chance ("ß“"), beside its every other letter beyond ASCII.
bool isMostlyUtf8(QStringView text)
{
    qsizetype letters = 0;
    qsizetype errors = 0;
    for (const QChar c : text) {
        letters += c.unicode() >= 0x80 && c.unicode() != kReplacementCharacter;
        errors += c.unicode() == kReplacementCharacter;
    }
    return letters >= errors;
}

Text decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, Encoding read)
{
    QStringDecoder decoder(encoding);
    QString text = decoder.decode(bytes);
    return {std::move(text), read, decoder.hasError()};
}

} // namespace

Text decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, bytes, Encoding::Utf16);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, bytes, Encoding::Utf16);
    // The decoder drops a leading byte order mark.
    Text utf8 = decodeWith(QStringConverter::Utf8, bytes, Encoding::Utf8);
    // A file of UTF-8 letters with a few bad bytes is UTF-8, and the rows with those bytes are
    // refused: read as Windows-1252 its every letter would change.
    if (!utf8.hasInvalidBytes || isMostlyUtf8(utf8.text))
        return utf8;
    return {CodePage::toUnicode(bytes), Encoding::Windows1252, false};
}

namespace {

QStringView firstLineOf(QStringView text)
{
    return text.first(std::find_if(text.begin(), text.end(), isLineBreak) - text.begin());
}

qsizetype afterFirstLine(QStringView text)
{
    qsizetype end = firstLineOf(text).size();
    if (end < text.size() && text[end] == u'\r')
        ++end;
    if (end < text.size() && text[end] == u'\n')
        ++end;
    return end;
}

// "sep=;", quoted or not: the separator it names.
std::optional<QChar> namedSeparator(QStringView line)
{
    if (line.size() >= 2 && line.startsWith(kQuote) && line.endsWith(kQuote))
        line = line.sliced(1, line.size() - 2);
    if (line.size() != 5 || !line.startsWith(u"sep=", Qt::CaseInsensitive))
        return std::nullopt;
    return line[4];
}

QChar mostFrequentSeparator(QStringView line)
{
    constexpr std::array<QChar, 3> kCandidates = {u',', u';', u'\t'};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const QChar c : line) {
        if (c == kQuote)
            quoted = !quoted;
        for (std::size_t i = 0; i < kCandidates.size(); ++i)
            counts[i] += !quoted && c == kCandidates[i];
    }
    return kCandidates[std::max_element(counts.begin(), counts.end()) - counts.begin()];
}

} // namespace

Layout layoutOf(QStringView text)
{
    const QStringView firstLine = firstLineOf(text);
    if (const auto separator = namedSeparator(firstLine))
        return {*separator, afterFirstLine(text), 2};
    return {mostFrequentSeparator(firstLine), 0, 1};
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

Reader::Reader(QStringView text, const Layout& layout)
    : text_(text), separator_(layout.separator), at_(layout.start), line_(layout.line)
{}

QString& Reader::buffer(qsizetype field)
{
    if (std::cmp_greater_equal(field, buffers_.size()))
        buffers_.resize(field + 1);
    QString& text = buffers_[field];
    text.truncate(0); // keeps the room it had
    return text;
}

void Reader::skipLineBreak()
{
    if (text_[at_] == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n')
        ++at_;
    ++at_;
    ++line_;
}

void Reader::read(Record& record, qsizetype keptFields)
{
    record.line = line_;
    record.fields.clear();
    record.fieldCount = 0;
    record.filledCount = 0;
    record.fault = QuoteFault::None;
    record.faultField = -1;
    record.followingLinesReadAgain = false;
    for (;;) {
        Field field{{}, line_, line_};
        bool resumed = false;
        if (!atEnd() && text_[at_] == kQuote) {
            const qsizetype contentStart = ++at_;
            // Fields that are not kept share one buffer.
            QString& copy = buffer(std::min(record.fieldCount, keptFields));
            const QuotedField quoted = readQuoted(copy);
            field.lastLine = line_;
            field.text = quoted.copied ? QStringView(copy)
                                       : text_.sliced(contentStart, quoted.end - contentStart);
            // The fault that ends the record early is the one the record names.
            if (quoted.fault != QuoteFault::None &&
                (record.fault == QuoteFault::None || quoted.resumeAt != -1)) {
                record.fault = quoted.fault;
                record.faultField = record.fieldCount;
                if (quoted.resumeAt != -1) {
                    // The record ends with the quote's line; the lines after it are read again.
                    field.text = text_.sliced(contentStart, quoted.firstBreak - contentStart);
                    field.lastLine = field.line;
                    at_ = quoted.resumeAt;
                    line_ = quoted.resumeLine;
                    record.followingLinesReadAgain = resumed = true;
                }
            }
        } else {
            const qsizetype start = at_;
            while (!atEnd() && text_[at_] != separator_ && !isLineBreak(text_[at_]))
                ++at_;
            field.text = text_.sliced(start, at_ - start);
        }
        if (record.fieldCount < keptFields)
            record.fields.append(field);
        ++record.fieldCount;
        if (!isBlank(field.text))
            record.filledCount = record.fieldCount;
        record.lastLine = field.lastLine;
        if (resumed || atEnd())
            return;
        if (text_[at_] == separator_) {
            ++at_;
            continue;
        }
        skipLineBreak();
        return;
    }
}

// Reads from after the opening quote to after the closing one, and the blanks behind it.
Reader::QuotedField Reader::readQuoted(QString& copy)
{
    QuotedField quoted;
    const qsizetype contentStart = at_;
    qsizetype runStart = at_;
    // The field's text is the text as it stands until an escaped quote or a line break other
    // than CR LF makes it differ; from then on it is built in `copy`.
    const auto copyUpTo = [&](qsizetype end) {
        copy.append(text_.sliced(quoted.copied ? runStart : contentStart,
                                 end - (quoted.copied ? runStart : contentStart)));
        quoted.copied = true;
    };
    const auto skipBlanks = [this] {
        while (!atEnd() && (text_[at_] == u' ' || text_[at_] == u'\t') && text_[at_] != separator_)
            ++at_;
    };
    while (!atEnd()) {
        const QChar c = text_[at_];
        if (c == kQuote) {
            if (at_ + 1 < text_.size() && text_[at_ + 1] == kQuote) {
                copyUpTo(at_ + 1); // one quote of the two
                at_ += 2;
                runStart = at_;
                continue;
            }
            quoted.end = at_;
            if (quoted.copied)
                copyUpTo(at_);
            ++at_;
            // Blanks between the closing quote and the separator belong to no text.
            skipBlanks();
            if (atEnd() || text_[at_] == separator_ || isLineBreak(text_[at_]))
                return quoted;
            quoted.fault = QuoteFault::TextAfterClosingQuote;
            if (quoted.resumeAt != -1)
                return quoted;
            // On the quote's own line the text after it joins the field, for the report.
            if (!quoted.copied)
                copyUpTo(quoted.end);
            const qsizetype rest = quoted.end + 1;
            while (!atEnd() && text_[at_] != separator_ && !isLineBreak(text_[at_]))
                ++at_;
            copy.append(text_.sliced(rest, at_ - rest));
            return quoted;
        }
        if (isLineBreak(c)) {
            const bool crLf = c == u'\r' && at_ + 1 < text_.size() && text_[at_ + 1] == u'\n';
            if (!crLf || quoted.copied) {
                copyUpTo(at_);
                copy.append(u"\r\n");
            }
            if (quoted.resumeAt == -1)
                quoted.firstBreak = at_;
            skipLineBreak();
            runStart = at_;
            if (quoted.resumeAt == -1) {
                quoted.resumeAt = at_;
                quoted.resumeLine = line_;
            }
            continue;
        }
        ++at_;
    }
    quoted.end = at_;
    if (quoted.copied)
        copyUpTo(at_);
    quoted.fault = QuoteFault::NeverClosed;
    return quoted;
}

void appendField(QString& record, QStringView field, QChar separator)
{
    const bool needsQuotes = std::any_of(field.begin(), field.end(), [separator](QChar c) {
        return c == separator || c == kQuote || isLineBreak(c);
    });
    if (!needsQuotes) {
        record += field;
        return;
    }
    record += kQuote;
    // Each quote inside is written twice: the text up to and including it, then it again.
    for (qsizetype quote = field.indexOf(kQuote); quote != -1; quote = field.indexOf(kQuote)) {
        record += field.first(quote + 1);
        record += kQuote;
        field = field.sliced(quote + 1);
    }
    record += field;
    record += kQuote;
}

} // namespace Csv
