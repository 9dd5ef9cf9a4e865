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

TEST(AddHstExtension, PutsHstInPlaceOfTheFileNamesFirstDot)
{
    const ExtensionCase cases[] = {
        {u"/data/events"_s, u"/data/events.hst"_s},
        {u"/data/events.txt"_s, u"/data/events.hst"_s},
        {u"/data/events.hst"_s, u"/data/events.hst"_s},
        {u"/data/my.events.hst"_s, u"/data/my.hst"_s},
        // A dot in a folder's name is no extension.
        {u"/old.data/events.txt"_s, u"/old.data/events.hst"_s},
        {u"/old.data/events"_s, u"/old.data/events.hst"_s},
        {u"events.txt"_s, u"events.hst"_s},
        {u"events"_s, u"events.hst"_s},
        {u" "_s, u""_s},
        {u""_s, u""_s},
    };
    for (const ExtensionCase& path : cases)
        EXPECT_EQ(AddHstExtension(path.chosen), path.saved) << path.chosen.toStdString();
}

} // namespace
