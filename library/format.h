// The byte layout of a history file: signature, class tags and length prefixes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chronel::format {

inline constexpr std::array<unsigned char, 4> kSignature{0x02, 0x54, 0x56, 0x01};
inline constexpr std::size_t kReservedHeaderBytes = 15;
inline constexpr std::size_t kReservedPlaceBytes = 8;
inline constexpr std::size_t kReservedNoteBytes = 4;

// New-class marker, schema 1, then the class name "CEvent".
inline constexpr std::array<unsigned char, 12> kEventNewClassTag{
    0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00, 0x43, 0x45, 0x76, 0x65, 0x6E, 0x74};
// A reference to class index 1, the event class.
inline constexpr std::array<unsigned char, 2> kEventClassTag{0x01, 0x80};
// New-class marker, schema 1, then the class name "CNote".
inline constexpr std::array<unsigned char, 11> kNoteNewClassTag{0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00,
                                                                0x43, 0x4E, 0x6F, 0x74, 0x65};
inline constexpr uint16_t kClassReference = 0x8000;

// Date types whose stored day number means nothing.
inline constexpr bool isUndatedType(unsigned char dateType)
{
    return dateType >= 6 && dateType <= 8;
}

enum Qualifier : unsigned char
{
    kExactDate = 0,
    kWithoutDay = 1,
    kWithoutMonth = 2,
};

// Length prefixes: one byte below 255, FF and 16 bits below 65534, else FF FF FF and 32 bits.
inline constexpr uint32_t kShortLengthLimit = 0xFF;
inline constexpr uint32_t kMediumLengthLimit = 0xFFFE;

} // namespace chronel::format
