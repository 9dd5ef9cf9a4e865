#include "code_page.h"

#include <algorithm>
#include <array>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CodePage {
namespace {

// Bytes 0x80 to 0x9F; the rest of the code page is Latin-1. Five bytes are unassigned and map
// to the C1 controls of the same value, as the common decoders do.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encode(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

bool holds(char32_t character)
{
    return character < 0x80 || (character >= 0xA0 && character <= 0xFF) ||
           std::find(kHighControls.begin(), kHighControls.end(), character) != kHighControls.end();
}

bool holdsAll(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar unit) { return holds(unit.unicode()); });
}

// Not QString::fromUcs4, which takes U+FEFF for a byte order mark and drops it.
QString characterText(char32_t character)
{
    if (!QChar::requiresSurrogates(character))
        return QString(QChar(static_cast<char16_t>(character)));
    const QChar pair[2] = {QChar(QChar::highSurrogate(character)),
                           QChar(QChar::lowSurrogate(character))};
    return QString(pair, 2);
}

// Letters drawn with a stroke or without a dot, which no accent can be taken from.
struct PlainLetter
{
    char32_t letter;
    char plain;
};
constexpr PlainLetter kUndecomposedLetters[] = {
    {U'Ł', 'L'}, {U'ł', 'l'}, {U'Đ', 'D'}, {U'đ', 'd'}, {U'ı', 'i'}, {U'Ħ', 'H'},
    {U'ħ', 'h'}, {U'Ŧ', 'T'}, {U'ŧ', 't'}, {U'Ŀ', 'L'}, {U'ŀ', 'l'},
};

// The plain letters of a character the code page lacks, or nothing. A combining mark left over
// from a letter the code page lacks in composed form has the empty text as its plain form.
std::optional<QString> plainFormOf(char32_t character)
{
    for (const PlainLetter& entry : kUndecomposedLetters) {
        if (entry.letter == character)
            return QString(QChar::fromLatin1(entry.plain));
    }
    QString letters = characterText(character).normalized(QString::NormalizationForm_D);
    letters.removeIf([](QChar unit) { return unit.isMark(); });
    if (!holdsAll(letters) || (letters.isEmpty() && !QChar::isMark(character)))
        return std::nullopt;
    return letters;
}

} // namespace

QStringList lackedCharacters(QStringView text)
{
    QStringList lacked;
    if (holdsAll(text))
        return lacked;
    // A letter typed as a base and its accents counts as the one character it composes to.
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    for (const char32_t character : composed.toUcs4()) {
        if (!holds(character) && !lacked.contains(characterText(character)))
            lacked.append(characterText(character));
    }
    return lacked;
}

PlainText plainLetters(QStringView text)
{
    if (holdsAll(text))
        return {text.toString(), {}, {}};
    // Letters typed as a base and its accents become one character first where the code page
    // has it (e and an acute accent: é).
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    PlainText plain;
    for (const char32_t character : composed.toUcs4()) {
        if (holds(character)) {
            plain.text.append(characterText(character));
        } else if (const auto letters = plainFormOf(character)) {
            plain.text.append(*letters);
            const Replacement replacement{characterText(character), *letters};
            if (!plain.replaced.contains(replacement))
                plain.replaced.append(replacement);
        } else {
            plain.text.append(characterText(character));
            if (!plain.withoutPlainForm.contains(characterText(character)))
                plain.withoutPlainForm.append(characterText(character));
        }
    }
    return plain;
}

namespace {

// Narrows the text in one simple pass that the compiler vectorises; false when a character is
// not ASCII, which leaves the bytes to be made again.
bool encodeAscii(QStringView text, char* out)
{
    const char16_t* in = text.utf16();
    char16_t all = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        out[i] = static_cast<char>(in[i]);
        all |= in[i];
    }
    return all < 0x80;
}

#if defined(__SSE2__)
// Widens `Width` (8 or 16) bytes; returns a bit set for each byte that is not ASCII.
template <int Width> int widenStep(const unsigned char* in, char16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = Width == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in))
                                      : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    if constexpr (Width == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    return _mm_movemask_epi8(bytes);
}
#endif

// Widens the bytes to characters at `out`, which does not overlap them; false when one of them
// is not ASCII. Texts of a few dozen bytes are the rule, so the last step of eight overlaps the
// one before rather than ending in a loop of single bytes.
bool widenedAllAscii(const unsigned char* in, qsizetype size, char16_t* out)
{
#if defined(__SSE2__)
    if (size >= 8) {
        int high = 0;
        qsizetype at = 0;
        for (; at + 16 <= size; at += 16)
            high |= widenStep<16>(in + at, out + at);
        if (at + 8 <= size) {
            high |= widenStep<8>(in + at, out + at);
            at += 8;
        }
        if (at < size)
            high |= widenStep<8>(in + size - 8, out + size - 8);
        return high == 0;
    }
#endif
    unsigned char all = 0;
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = in[i];
        all |= in[i];
    }
    return all < 0x80;
}

} // namespace

void encodeInto(QStringView text, QByteArray& bytes)
{
    bytes.resize(text.size());
    char* out = bytes.data();
    if (encodeAscii(text, out))
        return;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.unicode() < 0x80) {
            *out++ = static_cast<char>(unit.unicode());
            continue;
        }
        *out++ = encode(unit.unicode());
        // A character beyond the basic plane is one '?', not two.
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    bytes.truncate(out - bytes.constData());
}

void decodeInto(QByteArrayView bytes, QString& text)
{
    // Latin-1 first, which Qt converts in bulk; then the few bytes where the code pages differ.
    text = QLatin1StringView(bytes.data(), bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (value >= 0x80 && value < 0xA0)
            text[i] = QChar(kHighControls[value - 0x80]);
    }
}

void decodeTo(QByteArrayView bytes, QChar* out)
{
    // Widened as Latin-1; then the few bytes where the code page differs from it.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* units = reinterpret_cast<char16_t*>(out);
    if (widenedAllAscii(in, bytes.size(), units))
        return;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (in[i] >= 0x80 && in[i] < 0xA0)
            units[i] = kHighControls[in[i] - 0x80];
    }
}

QByteArray fromUnicode(QStringView text)
{
    QByteArray bytes;
    encodeInto(text, bytes);
    return bytes;
}

QString toUnicode(QByteArrayView bytes)
{
    QString text;
    decodeInto(bytes, text);
    return text;
}

} // namespace CodePage
