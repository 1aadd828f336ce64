#include "editing/SpanMatch.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace {

using Match = std::vector<std::uint32_t>;

// `added` is `removed` turned around a point (a block moved past another): the index in
// `removed` where `added` starts, found by Knuth-Morris-Pratt over `removed` read twice.
std::optional<std::size_t> rotation(std::u16string_view removed, std::u16string_view added) {
    const std::size_t n = removed.size();
    if (n != added.size() || n < 2)
        return std::nullopt;
    std::vector<std::uint32_t> border(n, 0);
    for (std::size_t i = 1, k = 0; i < n; ++i) {
        while (k > 0 && added[i] != added[k])
            k = border[k - 1];
        if (added[i] == added[k])
            ++k;
        border[i] = static_cast<std::uint32_t>(k);
    }
    // Start 0 would be no move at all, which the caller has already ruled out.
    for (std::size_t i = 1, k = 0; i < 2 * n - 1; ++i) {
        const char16_t c = removed[i % n];
        while (k > 0 && c != added[k])
            k = border[k - 1];
        if (c == added[k])
            ++k;
        if (k == n)
            return i + 1 - n;
    }
    return std::nullopt;
}

// The longest common subsequence, by Myers' greedy search for the fewest differences;
// nothing when more than maxDifferences are needed or the budget runs out.
std::optional<Match> diff(std::u16string_view a, std::u16string_view b) {
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int maxD = std::min(SpanMatch::maxDifferences, n + m);
    const int offset = maxD + 1;
    // The furthest x reached on each diagonal k = x - y.
    std::vector<int> v(static_cast<std::size_t>(2 * maxD + 3), 0);
    // For each number of differences d, diagonals -d-1..d+1 as they stood before step d:
    // what the walk back needs.
    std::vector<std::vector<int>> trace;
    std::uint64_t work = 0;
    for (int d = 0; d <= maxD; ++d) {
        trace.emplace_back(v.begin() + offset - d - 1, v.begin() + offset + d + 2);
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            const int from = down ? v[offset + k + 1] : v[offset + k - 1] + 1;
            int x = from;
            int y = x - k;
            while (x < n && y < m &&
                   a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            work += static_cast<std::uint64_t>(x - from) + 1;
            v[offset + k] = x;
            if (x < n || y < m)
                continue;
            // Walk back from the end; the characters along each diagonal run pair up.
            Match match(b.size(), SpanMatch::none);
            for (int e = d; e >= 0; --e) {
                const std::vector<int>& before = trace[static_cast<std::size_t>(e)];
                const auto at = [&](int diagonal) {
                    return before[static_cast<std::size_t>(diagonal + e + 1)];
                };
                const int kk = x - y;
                const int prevK =
                    kk == -e || (kk != e && at(kk - 1) < at(kk + 1)) ? kk + 1 : kk - 1;
                const int prevX = at(prevK);
                const int prevY = prevX - prevK;
                while (x > prevX && y > prevY) {
                    --x;
                    --y;
                    match[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(x);
                }
                x = prevX;
                y = prevY;
            }
            return match;
        }
        if (work > SpanMatch::diffBudget)
            return std::nullopt;
    }
    return std::nullopt;
}

// In order, each added character to the next removed one of the same character that is
// stored in a form of its own: linear, for spans too different for the diff.
Match keptInOrder(std::u16string_view removed, std::u16string_view added,
                  const std::vector<bool>& kept) {
    std::unordered_map<char16_t, std::vector<std::uint32_t>> where;
    for (std::size_t i = 0; i < removed.size() && i < kept.size(); ++i)
        if (kept[i])
            where[removed[i]].push_back(static_cast<std::uint32_t>(i));
    std::unordered_map<char16_t, std::size_t> next;
    Match match(added.size(), SpanMatch::none);
    std::int64_t last = -1;
    for (std::size_t j = 0; j < added.size() && !where.empty(); ++j) {
        const auto found = where.find(added[j]);
        if (found == where.end())
            continue;
        std::size_t& at = next[added[j]];
        const std::vector<std::uint32_t>& places = found->second;
        while (at < places.size() && static_cast<std::int64_t>(places[at]) <= last)
            ++at;
        if (at == places.size())
            continue;
        match[j] = places[at];
        last = places[at];
    }
    return match;
}

} // namespace

bool SpanMatch::isMove(std::u16string_view removed, std::u16string_view added) {
    return rotation(removed, added).has_value();
}

std::vector<std::uint32_t> SpanMatch::of(std::u16string_view removed, std::u16string_view added,
                                         const std::vector<bool>& kept) {
    if (removed.empty() || added.empty() || removed.size() >= none || added.size() >= none)
        return Match(added.size(), none);
    if (const std::optional<std::size_t> start = rotation(removed, added)) {
        Match match(added.size());
        for (std::size_t j = 0; j < added.size(); ++j)
            match[j] = static_cast<std::uint32_t>((*start + j) % removed.size());
        return match;
    }
    if (removed.size() + added.size() < static_cast<std::size_t>(INT32_MAX))
        if (std::optional<Match> match = diff(removed, added))
            return std::move(*match);
    return keptInOrder(removed, added, kept);
}
