#include "code_page.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct CodePageCase
{
    QString text;
    QByteArray bytes;
};

// Letters of Western languages and the typographic marks of 0x80 to 0x9F.
const CodePageCase kKnownCharacters[] = {
    {u"History"_s, "History"},
    {u"é"_s, "\xE9"},
    {u"ß"_s, "\xDF"},
    {u"€"_s, "\x80"},
    {u"Café Straße 5 €"_s, "Caf\xE9 Stra\xDF"
                           "e 5 \x80"},
    {u"„quoted“ – ‘single’ — …"_s, "\x84quoted\x93 \x96 \x91single\x92 \x97 \x85"},
    {u"Œuvre Šárka Žižka Ÿ ™ †"_s, "\x8Cuvre \x8A\xE1rka \x8Ei\x9Eka \x9F \x99 \x86"},
    {u"line\r\nbreak\ttab"_s, "line\r\nbreak\ttab"},
    {u"ÿ ¡ ©"_s, "\xFF \xA1 \xA9"},
};

TEST(CodePage, WritesAndReadsBackWindows1252Characters)
{
    for (const auto& [text, bytes] : kKnownCharacters) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CodePage::fromUnicode(text), bytes);
        EXPECT_EQ(CodePage::toUnicode(bytes), text);
    }
}

TEST(CodePage, CharactersOutsideItBecomeOneQuestionMarkEach)
{
    const CodePageCase cases[] = {
        {u"Ω"_s, "?"},
        {u"中文"_s, "??"},
        {u"a€Ωb"_s, "a\x80?b"},
        // A character beyond the basic plane is two UTF-16 units but one character.
        {u"x😀y"_s, "x?y"},
        {u"😀😀"_s, "??"},
        // The controls whose byte values 0x80 to 0x9F hold typographic marks.
        {u"\u0080\u0099"_s, "??"},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(CodePage::fromUnicode(text), bytes);
    }
}

TEST(CodePage, EveryByteReadsAsACharacterThatWritesBackAsThatByte)
{
    QByteArray allBytes;
    for (int value = 0; value < 256; ++value)
        allBytes.append(static_cast<char>(value));
    const QString text = CodePage::toUnicode(allBytes);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(CodePage::fromUnicode(text), allBytes);
}

TEST(CodePage, ReusedStringsTakeTheLengthOfTheNewText)
{
    QByteArray bytes("a longer text from before");
    CodePage::encodeInto(u"Zürich 😀", bytes);
    EXPECT_EQ(bytes, QByteArray("Z\xFCrich ?"));
    CodePage::encodeInto(u"", bytes);
    EXPECT_TRUE(bytes.isEmpty());

    QString text = u"a longer text from before"_s;
    CodePage::decodeInto("Z\xFCrich \x80", text);
    EXPECT_EQ(text, u"Zürich €"_s);
    CodePage::decodeInto("", text);
    EXPECT_TRUE(text.isEmpty());
}

// Decoding into place goes in steps of several bytes: every length up to a few steps, with a
// byte where the code page differs from Latin-1 at each place or nowhere, decodes exactly the
// bytes given and no character beyond them.
TEST(CodePage, DecodesIntoPlaceAtEveryLengthAndPlaceOfASpecialByte)
{
    for (qsizetype length = 0; length <= 41; ++length) {
        for (qsizetype special = -1; special < length; ++special) {
            QByteArray bytes;
            for (qsizetype at = 0; at < length; ++at)
                bytes.append(at == special ? '\x80' : static_cast<char>('a' + at % 26));
            QString out(length + 2, u'#');
            CodePage::decodeTo(bytes, out.data());
            EXPECT_EQ(out, CodePage::toUnicode(bytes) + u"##"_s) << length << ' ' << special;
        }
    }
}

} // namespace
