// Writes the fuzzer's seed files through the library's writing exports, so that every seed is a
// file the library itself produces.
//
// Usage: chronel_make_corpus FOLDER (the folder must exist; files of the same names are replaced)
#include "chronel.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The fields go to Chronel_writeEventDate in this order, and the last two default to 0, so a
// braced {1850, 6, 15} writes date type 0 and qualifier 0.
struct Date
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    unsigned char dateType = 0;
    unsigned char qualifier = 0;
};

// One event's texts and dates, in the order writeEvent hands them to the writer.
struct Event
{
    std::string title;
    Date start;
    Date end;
    std::string place;
    std::string notes;
    std::string source;
    std::string subTag;
};

// The name is joined to the folder; an empty events list still gives a whole file, with no events.
struct Seed
{
    const char* name;
    std::vector<Event> events;
};

void writeDate(const Date& date)
{
    Chronel_writeEventDate(date.year, date.month, date.day, date.dateType, date.qualifier);
}

// The writer trims the texts in place, so it gets copies.
void writeEvent(Event event)
{
    // For each event the calls go in this order: next event, name, start date, end date, place,
    // then note.
    Chronel_writeNextEvent();
    Chronel_writeEventName(event.title.data());
    writeDate(event.start);
    writeDate(event.end);
    Chronel_writeEventPlace(event.place.data());
    Chronel_writeEventNote(event.notes.data(), event.source.data(), event.subTag.data());
}

bool writeSeed(const std::string& folder, const Seed& seed)
{
    const std::string path = folder + "/" + seed.name;
    // Only a result of 1 counts as opened; anything else stops before any event is written.
    if (write_Chronel(path.c_str()) != 1)
        return false;
    for (const auto& event : seed.events)
        writeEvent(event);
    // A close result of 0 is the only one that counts as the file being written.
    return close_ChronelOut() == 0;
}

std::vector<Seed> seeds()
{
    const Event battle{"Battle", {1850, 6, 15}, {1850, 6, 16}, "York", "", "", ""};
    // The empty seed has no events. The long seed has a byte above 127 in a place, CR LF in a
    // note, a 1500-byte title and an all-zero start date. The 255 seed has titles of 255 and 254
    // bytes and a negative year. The undated seed has date types 6 to 8 and qualifiers 1, 2 and 9.
    return {
        {"empty.hst", {}},
        {"one_event.hst", {battle}},
        {"notes_and_long_texts.hst",
         {battle,
          {"Treaty signed",
           {1648, 10, 24},
           {1648, 10, 24},
           "M\xfcnster",
           "Ends the war.\r\nSigned in two towns.",
           "Town records",
           "peace"},
          {std::string(1500, 'T'),
           {1900, 1, 0},
           {1900, 0, 0},
           std::string(300, 'P'),
           std::string(2000, 'N'),
           "",
           "long"},
          {"Coronation", {}, {2023, 5, 6}, "", "", "Chronicle, vol. 2   ", ""}}},
        {"title_255.hst",
         {{std::string(255, 'A'), {1066, 10, 14}, {1066, 10, 14}, "Hastings", "", "", ""},
          {std::string(254, 'B'), {-44, 3, 15}, {-44, 3, 15}, "Rome", "", "", ""}}},
        {"undated_types.hst",
         {{"Undated", {1850, 6, 15, 6, 0}, {1850, 6, 15, 7, 1}, "Nowhere", "", "", ""},
          {"Undated again", {0, 0, 0, 8, 2}, {1850, 6, 15, 0, 1}, "", "a note", "", ""},
          {"Odd qualifier", {1850, 6, 15, 0, 9}, {1850, 6, 15, 5, 0}, "Here", "", "", "tag"}}},
    };
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 is for wrong usage and 1 for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The run stops at the first seed that fails, and the seeds written before it stay.
    for (const auto& seed : seeds()) {
        if (!writeSeed(argv[1], seed)) {
            std::fprintf(stderr, "cannot write %s/%s\n", argv[1], seed.name);
            return 1;
        }
    }
    return 0;
}
