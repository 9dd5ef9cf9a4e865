// Reads one input as a recovery journal and checks what the reader promises of what it gives:
// steps only after a whole base, each of a shape a replay can check.
#include "broken_promise.h"
#include "journal_format.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // A copy of the input's own size, so that a read past its end is caught.
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto contents = JournalFormat::read(bytes);
    if (!contents)
        return 0;
    require(contents->base.changesBefore >= 0, "changes before the base are counted from 0");
    require(contents->changes >= contents->base.changesBefore, "changes only add up");
    for (const ListStepRecord& step : contents->steps) {
        const bool events = !step.events.empty();
        switch (step.kind) {
        case ListStepRecord::Kind::Accept:
            require(step.events.size() == 1, "an accepted step stores one event");
            break;
        case ListStepRecord::Kind::Delete:
            require(step.position >= 1 && step.before && !events, "a deletion names its event");
            break;
        case ListStepRecord::Kind::Import:
            require(events && !step.before, "an import brings events");
            break;
        default:
            require(!events && !step.before, "undo, redo and re-sorts carry no events");
            break;
        }
    }
    return 0;
}
