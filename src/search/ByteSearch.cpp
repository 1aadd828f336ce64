#include "search/ByteSearch.h"

#include "platform/ShiftJis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define FOLIMAR_SEARCH_SSE2 1
#endif

namespace {

using Byte = unsigned char;

// Which two bytes form one character, exactly as the codec reads them (a lead byte
// followed by a byte that makes no character stands alone), so that the search agrees
// with what the editor shows.
class PairTable {
public:
    PairTable() {
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            if (!ShiftJis::isLeadByte(static_cast<Byte>(lead)))
                continue;
            for (unsigned trail = 0; trail < 0x100; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (ShiftJis::decode(std::string_view(bytes, 2)).size() == 1)
                    m_bits[(lead << 8 | trail) >> 6] |= std::uint64_t{1} << (trail & 63);
            }
        }
    }
    bool isPair(Byte lead, Byte trail) const {
        const unsigned code = unsigned{lead} << 8 | trail;
        return (m_bits[code >> 6] >> (code & 63)) & 1;
    }

private:
    std::array<std::uint64_t, 1024> m_bits{};
};

const PairTable& pairs() {
    static const PairTable table;
    return table;
}

bool isAsciiLetter(Byte b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The lead bytes of punctuation, hiragana and katakana, and the blank and line end:
// the bytes that make a poor filter because a good part of any memo consists of them.
bool isCommonByte(Byte b) {
    return b == 0x81 || b == 0x82 || b == 0x83 || b == ' ' || b == '\r' || b == '\n';
}

// Whether `pos` starts a character of text[0, size), given that `known` <= pos does.
// Moves `known` to the character start at or just after `pos`. Every byte before a
// byte that cannot lead is a character start, so the walk back stops there or at
// `known`; as `known` only moves forward, all calls over one text take linear time.
bool startsCharacter(const Byte* text, std::size_t pos, std::size_t& known) {
    std::size_t start = pos;
    while (start > known && ShiftJis::isLeadByte(text[start - 1]))
        --start;
    const PairTable& table = pairs();
    std::size_t i = start;
    while (i < pos)
        i += table.isPair(text[i], text[i + 1]) ? 2 : 1;
    known = i;
    return i == pos;
}

} // namespace

ByteSearch::ByteSearch(std::string_view needle, bool matchCase)
    : m_pattern(needle), m_fold(needle.size(), '\0'), m_charLength(needle.size(), '\0') {
    const PairTable& table = pairs();
    const auto* n = reinterpret_cast<const Byte*>(needle.data());
    std::vector<bool> fixed(needle.size(), true);
    for (std::size_t j = 0; j < needle.size();) {
        const std::size_t length = j + 1 < needle.size() && table.isPair(n[j], n[j + 1]) ? 2 : 1;
        m_charLength[j] = static_cast<char>(length);
        if (length == 1 && !matchCase && isAsciiLetter(n[j])) {
            m_fold[j] = 0x20;
            m_pattern[j] = static_cast<char>(n[j] | 0x20);
        }
        if (length == 2) {
            const std::vector<std::uint16_t> codes =
                ShiftJis::codesOf(ShiftJis::decodeAt(needle, j).unit);
            if (codes.size() > 1) {
                // Either byte may be anything here; the character's codes are checked
                // as a whole.
                Alternates slot{j, {}, std::min<std::size_t>(codes.size(), 3)};
                std::copy_n(codes.begin(), slot.count, slot.codes.begin());
                m_alternates.push_back(slot);
                for (std::size_t k = j; k < j + 2; ++k) {
                    m_fold[k] = static_cast<char>(0xFF);
                    m_pattern[k] = static_cast<char>(0xFF);
                    fixed[k] = false;
                }
            }
        }
        j += length;
    }
    for (Byte b : needle)
        m_hasLeadBytes = m_hasLeadBytes || ShiftJis::isLeadByte(b);

    if (needle.empty())
        return;
    std::vector<std::size_t> probeable;
    for (std::size_t j = 0; j < needle.size(); ++j)
        if (fixed[j])
            probeable.push_back(j);
    if (probeable.empty()) {
        // Only characters with several codes: the candidates are where the first of them
        // stands under one of its codes.
        const Alternates& slot = m_alternates.front();
        m_probeFirst = slot.at;
        m_probeLast = slot.at + 1;
        for (std::size_t c = 0; c < slot.count; ++c)
            m_probes.push_back({static_cast<Byte>(slot.codes[c] >> 8), 0,
                                static_cast<Byte>(slot.codes[c] & 0xFF), 0});
        return;
    }
    std::size_t first = 0;
    std::size_t last = probeable.size() - 1;
    while (first < last && isCommonByte(n[probeable[first]]))
        ++first;
    while (last > first && isCommonByte(n[probeable[last]]))
        --last;
    m_probeFirst = probeable[first];
    m_probeLast = probeable[last];
    m_probes.push_back(
        {static_cast<Byte>(m_pattern[m_probeFirst]), static_cast<Byte>(m_fold[m_probeFirst]),
         static_cast<Byte>(m_pattern[m_probeLast]), static_cast<Byte>(m_fold[m_probeLast])});
}

// A whole match at `pos` of the text whose bytes `at` gives (`size` of them, bytes
// past the end read as zero), the character boundaries aside.
template <typename ByteAt>
bool ByteSearch::matchesAt(const ByteAt& at, std::size_t size, std::size_t pos) const {
    const std::size_t k = m_pattern.size();
    for (std::size_t j = 0; j < k; ++j)
        if (static_cast<Byte>(at(pos + j) | m_fold[j]) != static_cast<Byte>(m_pattern[j]))
            return false;
    for (const Alternates& slot : m_alternates) {
        const auto code =
            static_cast<std::uint16_t>(at(pos + slot.at) << 8 | at(pos + slot.at + 1));
        if (std::find(slot.codes.begin(),
                      slot.codes.begin() + static_cast<std::ptrdiff_t>(slot.count),
                      code) == slot.codes.begin() + static_cast<std::ptrdiff_t>(slot.count))
            return false;
    }
    if (!m_hasLeadBytes)
        return true;
    // The text's characters over the match must be the needle's: the same starts, and
    // no character of the text running on past the match's end.
    const PairTable& table = pairs();
    for (std::size_t j = 0; j < k;) {
        const std::size_t length = static_cast<Byte>(m_charLength[j]);
        const bool textPair = pos + j + 1 < size && table.isPair(at(pos + j), at(pos + j + 1));
        if ((textPair ? 2u : 1u) != length)
            return false;
        j += length;
    }
    return true;
}

std::size_t ByteSearch::find(std::string_view body) const {
    switch (m_probes.size()) {
    case 0:
        return npos; // an empty needle
    case 1:
        return findWith<1>(body);
    case 2:
        return findWith<2>(body);
    default:
        return findWith<3>(body);
    }
}

template <int Variants> std::size_t ByteSearch::findWith(std::string_view body) const {
    const std::size_t k = m_pattern.size();
    const auto* text = reinterpret_cast<const Byte*>(body.data());
    const std::size_t size = body.size();
    std::size_t known = 0; // a position known to start a character

    // The body with its CR LF, byte by byte; used only where a match is checked.
    const auto byteAt = [&](std::size_t i) -> Byte {
        if (i < size)
            return text[i];
        return i == size ? '\r' : i == size + 1 ? '\n' : 0;
    };
    const std::size_t withLineEnd = size + 2;
    const auto accept = [&](std::size_t pos) {
        if (!matchesAt(byteAt, withLineEnd, pos))
            return false;
        // The CR and the LF after it always start characters: CR pairs with nothing.
        return pos >= size || startsCharacter(text, pos, known);
    };

    // Matches inside the body. A candidate must have the needle's bytes in place at two
    // probe positions; only candidates are checked in full.
    const std::size_t firstAt = m_probeFirst;
    const std::size_t lastAt = m_probeLast;
    std::array<Probe, Variants> probes;
    std::copy_n(m_probes.begin(), Variants, probes.begin());
    const auto isCandidate = [&](const Byte* p) {
        bool any = false;
        for (const Probe& probe : probes)
            any = any || (static_cast<Byte>(p[firstAt] | probe.firstFold) == probe.first &&
                          static_cast<Byte>(p[lastAt] | probe.lastFold) == probe.last);
        return any;
    };
    std::size_t pos = 0;
    if (size >= k) {
        const std::size_t lastStart = size - k;
#ifdef FOLIMAR_SEARCH_SSE2
        // 32 candidates at a time while every load stays inside the body.
        if (lastStart >= 31) {
            const std::size_t blockEnd = lastStart - 31;
            __m128i v[Variants][4];
            for (int i = 0; i < Variants; ++i) {
                v[i][0] = _mm_set1_epi8(static_cast<char>(probes[i].first));
                v[i][1] = _mm_set1_epi8(static_cast<char>(probes[i].firstFold));
                v[i][2] = _mm_set1_epi8(static_cast<char>(probes[i].last));
                v[i][3] = _mm_set1_epi8(static_cast<char>(probes[i].lastFold));
            }
            const auto candidates = [&](const Byte* p) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + firstAt));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lastAt));
                __m128i found = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, v[0][1]), v[0][0]),
                                              _mm_cmpeq_epi8(_mm_or_si128(b, v[0][3]), v[0][2]));
                for (int i = 1; i < Variants; ++i)
                    found = _mm_or_si128(
                        found, _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, v[i][1]), v[i][0]),
                                             _mm_cmpeq_epi8(_mm_or_si128(b, v[i][3]), v[i][2])));
                return found;
            };
            const auto block = [&](std::size_t base, std::uint32_t keep) -> std::size_t {
                const __m128i low = candidates(text + base);
                const __m128i high = candidates(text + base + 16);
                std::uint32_t bits = static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                                     static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
                for (bits &= keep; bits; bits &= bits - 1) {
                    const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(bits));
                    if (accept(at))
                        return at;
                }
                return npos;
            };
            for (; pos <= blockEnd; pos += 32)
                if (const std::size_t at = block(pos, ~0u); at != npos)
                    return at;
            // The rest as one more block ending at the last start, without the starts
            // already looked at.
            if (pos <= lastStart) {
                const std::uint32_t seen = (std::uint32_t{1} << (pos - blockEnd)) - 1;
                if (const std::size_t at = block(blockEnd, ~seen); at != npos)
                    return at;
                pos = lastStart + 1;
            }
        }
#endif
        for (; pos <= lastStart; ++pos)
            if (isCandidate(text + pos) && accept(pos))
                return pos;
    }
    // Matches that take in the CR or the LF after the body.
    for (pos = size + 1 >= k ? size + 1 - k : 0; pos + k <= withLineEnd; ++pos)
        if (accept(pos))
            return pos;
    return npos;
}

std::optional<std::size_t>
ByteSearch::firstEntry(std::size_t start, std::size_t count,
                       const std::function<std::string_view(std::size_t)>& bodyAt) const {
    // The kind of search is chosen once for all the entries.
    const auto over = [&](auto find) -> std::optional<std::size_t> {
        for (std::size_t i = start; i < count; ++i)
            if (find(bodyAt(i)) != npos)
                return i;
        return std::nullopt;
    };
    switch (m_probes.size()) {
    case 0:
        return std::nullopt;
    case 1:
        return over([this](std::string_view body) { return findWith<1>(body); });
    case 2:
        return over([this](std::string_view body) { return findWith<2>(body); });
    default:
        return over([this](std::string_view body) { return findWith<3>(body); });
    }
}
