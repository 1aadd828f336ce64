#include "editing/EditorPart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Fit = EditorPart::Fit;
constexpr std::size_t kLine = EditorPart::maxLineBytes;
constexpr std::size_t kShown = EditorPart::shownLineBytes;

std::string xs(std::size_t n) {
    return std::string(n, 'x');
}

} // namespace

// Which entries the editor takes whole, and what it shows of the others: each line cut
// to its shown start on a character boundary, its line end kept, all of it within the
// entry limit. Any of CR, LF and CR LF ends a line, as the editor shows them.
TEST(EditorPart, TakesWhatTheEditorCanLayOutAndCutsTheRest) {
    // A double-byte character (あ) across the cut is left out whole.
    const std::string pairs = "x" + [] {
        std::string s;
        while (s.size() < kLine + 2)
            s += "\x82\xA0";
        return s;
    }();
    struct Case {
        const char* name;
        std::string bytes;
        Fit fit;
        std::string shown; // what a read-only editor shows (when not whole)
    };
    const Case cases[] = {
        {"nothing", "", Fit::Whole, ""},
        {"short lines", "a\r\nb\nc\rd", Fit::Whole, ""},
        {"a line of the limit", xs(kLine) + "\r\n", Fit::Whole, ""},
        {"lines of the limit under every line end", xs(kLine) + "\n" + xs(kLine) + "\r" + xs(kLine),
         Fit::Whole, ""},
        {"a line over the limit", "T\r\n" + xs(kLine + 1) + "\r\n" + xs(kShown + 1) + "\r\nend\r\n",
         Fit::LineTooLong, "T\r\n" + xs(kShown) + "\r\n" + xs(kShown) + "\r\nend\r\n"},
        {"a last line over the limit, without a line end", "T\n" + xs(kLine + 7), Fit::LineTooLong,
         "T\n" + xs(kShown)},
        {"a double-byte character across the cut", pairs, Fit::LineTooLong,
         pairs.substr(0, kShown - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorPart::fit(c.bytes), c.fit);
        if (c.fit != Fit::Whole) {
            EXPECT_TRUE(EditorPart::shownPart(c.bytes) == c.shown);
        }
    }
}

TEST(EditorPart, ATextOverTheEntryLimitShowsItsStartWithinIt) {
    std::string text;
    const std::string line = xs(1000) + "\r\n";
    while (text.size() <= EditorPart::maxEntryBytes)
        text += line;
    EXPECT_EQ(EditorPart::fit(text), Fit::TooLarge);
    const std::string shown = EditorPart::shownPart(text);
    EXPECT_LE(shown.size(), EditorPart::maxEntryBytes);
    EXPECT_GT(shown.size(), EditorPart::maxEntryBytes - line.size());
    EXPECT_TRUE(text.starts_with(shown));

    // Its long lines are cut as well.
    const std::string longLines = xs(kLine * 3) + "\n" + xs(EditorPart::maxEntryBytes);
    const std::string part = EditorPart::shownPart(longLines);
    EXPECT_TRUE(part == xs(kShown) + "\n" + xs(kShown));
}
