/*
 * Checks AddHstExtension against a table of chosen paths. A name already ending in .hst, in any
 * letter case, is kept; any other name gets .hst appended. Dots in folder names or earlier in the
 * name do not count, and a blank or empty choice gives an empty path.
 */
#include "add_hst_extension.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct ExtensionCase
{
    QString chosen;
    QString saved;
};

TEST(AddHstExtension, KeepsANameEndingInHstAndAddsHstToAnyOther)
{
    const ExtensionCase cases[] = {
        {u"/data/events"_s, u"/data/events.hst"_s},
        {u"/data/events.txt"_s, u"/data/events.txt.hst"_s},
        {u"/data/events.hst"_s, u"/data/events.hst"_s},
        {u"/data/my.events.hst"_s, u"/data/my.events.hst"_s},
        {u"/data/my.events"_s, u"/data/my.events.hst"_s},
        {u"/data/EVENTS.HST"_s, u"/data/EVENTS.HST"_s},
        {u"/data/Events.Hst"_s, u"/data/Events.Hst"_s},
        {u"/data/events.hst.txt"_s, u"/data/events.hst.txt.hst"_s},
        {u"/data/.hst"_s, u"/data/.hst"_s},
        {u"/old.data/events"_s, u"/old.data/events.hst"_s},
        {u"/data/v1.2 battles"_s, u"/data/v1.2 battles.hst"_s},
        {u"events"_s, u"events.hst"_s},
        {u" "_s, u""_s},
        {u""_s, u""_s},
    };
    // Each failure is tagged with the chosen path, so the failing row can be found.
    for (const ExtensionCase& path : cases)
        EXPECT_EQ(AddHstExtension(path.chosen), path.saved) << path.chosen.toStdString();
}

} // namespace
