#include "editing/SpanMatch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The length of the longest common subsequence, by the plain table.
std::size_t lcsLength(std::u16string_view a, std::u16string_view b) {
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// Every match pairs equal characters, in order; returns how many there are.
std::size_t checkedMatches(std::u16string_view removed, std::u16string_view added,
                           const std::vector<std::uint32_t>& match, bool inOrder = true) {
    EXPECT_EQ(match.size(), added.size());
    std::size_t count = 0;
    std::int64_t last = -1;
    std::vector<bool> used(removed.size());
    for (std::size_t j = 0; j < match.size(); ++j) {
        if (match[j] == SpanMatch::none)
            continue;
        EXPECT_LT(match[j], removed.size());
        EXPECT_EQ(removed[match[j]], added[j]) << j;
        EXPECT_FALSE(used[match[j]]) << j;
        used[match[j]] = true;
        if (inOrder) {
            EXPECT_GT(static_cast<std::int64_t>(match[j]), last) << j;
        }
        last = match[j];
        ++count;
    }
    return count;
}

} // namespace

// Small spans: the diff finds a longest common subsequence; a move pairs every character.
TEST(SpanMatch, PairsTheCharactersThatStayed) {
    std::mt19937 random(7);
    for (int round = 0; round < 400; ++round) {
        std::u16string a;
        std::u16string b;
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            a.push_back(static_cast<char16_t>(u'a' + random() % 3));
        for (int n = static_cast<int>(random() % 12); n > 0; --n)
            b.push_back(static_cast<char16_t>(u'a' + random() % 3));
        const std::vector<bool> kept(a.size(), false);
        const std::vector<std::uint32_t> match = SpanMatch::of(a, b, kept);
        if (SpanMatch::isMove(a, b)) {
            EXPECT_EQ(checkedMatches(a, b, match, false), a.size()) << round;
            continue;
        }
        EXPECT_EQ(checkedMatches(a, b, match), lcsLength(a, b)) << round;
    }
    // A block moved past another: every character keeps its place in the old span.
    const std::u16string moved = u"xyz0123456789";
    const std::vector<std::uint32_t> match = SpanMatch::of(moved, u"0123456789xyz", {});
    for (std::size_t j = 0; j < match.size(); ++j)
        EXPECT_EQ(match[j], (j + 3) % moved.size()) << j;
}

// Spans too different for the diff's budget: only the characters kept in a form of
// their own are paired, in order, in linear time.
TEST(SpanMatch, PastTheBudgetPairsTheKeptCharactersInOrder) {
    std::u16string removed(30000, u'a');
    std::u16string added(30000, u'b');
    std::vector<bool> kept(removed.size(), false);
    for (std::size_t i : {100u, 5000u, 20000u}) {
        removed[i] = u'\u7E8A';
        kept[i] = true;
        added[i + 7] = u'\u7E8A';
    }
    added.back() = u'\u7E8A'; // one more than were kept: stays unpaired
    const std::vector<std::uint32_t> match = SpanMatch::of(removed, added, kept);
    EXPECT_EQ(checkedMatches(removed, added, match), 3u);
    EXPECT_EQ(match[107], 100u);
    EXPECT_EQ(match[5007], 5000u);
    EXPECT_EQ(match[20007], 20000u);
}
