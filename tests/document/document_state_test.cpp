/*
 * Checks FileNameOnly against a table of paths: trailing slashes, a bare slash, empty and blank
 * text, names with spaces, and backslashes, which stay part of the name.
 */
#include "document_state.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FileNameOnly, IsTheTextAfterTheLastSlash)
{
    const std::pair<QString, QString> cases[] = {
        {u"/data/events.hst"_s, u"events.hst"_s},
        {u"/home/user/my files/old.events.hst"_s, u"old.events.hst"_s},
        {u"events.hst"_s, u"events.hst"_s},
        {u"/data/"_s, u""_s},
        {u"/"_s, u""_s},
        {u""_s, u""_s},
        {u" "_s, u""_s},
        {u"  "_s, u"  "_s},
        // A backslash is part of a file name here.
        {u"/data/C:\\old\\events.hst"_s, u"C:\\old\\events.hst"_s},
    };
    // The path is printed in quotes on failure, so the empty, one-space and two-space cases can be
    // told apart.
    for (const auto& [path, name] : cases)
        EXPECT_EQ(FileNameOnly(path), name) << '"' << path.toStdString() << '"';
}

} // namespace
