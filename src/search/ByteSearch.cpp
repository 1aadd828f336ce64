#include "search/ByteSearch.h"

#include "platform/ShiftJis.h"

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

bool isAsciiLetter(Byte b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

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
    for (std::size_t j = 0; j < needle.size();) {
        const std::size_t length =
            j + 1 < needle.size() && table.isPair(n[j], n[j + 1]) ? 2 : 1;
        m_charLength[j] = static_cast<char>(length);
        if (length == 1 && !matchCase && isAsciiLetter(n[j])) {
            m_fold[j] = 0x20;
            m_pattern[j] = static_cast<char>(n[j] | 0x20);
        }
        j += length;
    }
    for (Byte b : needle)
        m_hasLeadBytes = m_hasLeadBytes || ShiftJis::isLeadByte(b);

    if (needle.empty())
        return;
    m_probeFirst = 0;
    m_probeLast = needle.size() - 1;
    while (m_probeFirst < m_probeLast && isCommonByte(n[m_probeFirst]))
        ++m_probeFirst;
    while (m_probeLast > m_probeFirst && isCommonByte(n[m_probeLast]))
        --m_probeLast;
}

// A whole match at `pos` of the text whose bytes `at` gives (`size` of them, bytes
// past the end read as zero), the character boundaries aside.
template <typename ByteAt>
bool ByteSearch::matchesAt(const ByteAt& at, std::size_t size, std::size_t pos) const {
    const std::size_t k = m_pattern.size();
    for (std::size_t j = 0; j < k; ++j)
        if (static_cast<Byte>(at(pos + j) | m_fold[j]) != static_cast<Byte>(m_pattern[j]))
            return false;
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
    const std::size_t k = m_pattern.size();
    if (k == 0)
        return npos;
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
    const Byte first = static_cast<Byte>(m_pattern[firstAt]);
    const Byte firstFold = static_cast<Byte>(m_fold[firstAt]);
    const Byte last = static_cast<Byte>(m_pattern[lastAt]);
    const Byte lastFold = static_cast<Byte>(m_fold[lastAt]);
    std::size_t pos = 0;
    if (size >= k) {
        const std::size_t lastStart = size - k;
#ifdef FOLIMAR_SEARCH_SSE2
        // 32 candidates at a time while every load stays inside the body.
        if (lastStart >= 31) {
            const std::size_t blockEnd = lastStart - 31;
            const __m128i firstV = _mm_set1_epi8(static_cast<char>(first));
            const __m128i firstF = _mm_set1_epi8(static_cast<char>(firstFold));
            const __m128i lastV = _mm_set1_epi8(static_cast<char>(last));
            const __m128i lastF = _mm_set1_epi8(static_cast<char>(lastFold));
            const auto candidates = [&](const Byte* p) {
                const __m128i a = _mm_or_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + firstAt)), firstF);
                const __m128i b = _mm_or_si128(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + lastAt)), lastF);
                return _mm_and_si128(_mm_cmpeq_epi8(a, firstV), _mm_cmpeq_epi8(b, lastV));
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
            if (static_cast<Byte>(text[pos + firstAt] | firstFold) == first &&
                static_cast<Byte>(text[pos + lastAt] | lastFold) == last && accept(pos))
                return pos;
    }
    // Matches that take in the CR or the LF after the body.
    for (pos = size + 1 >= k ? size + 1 - k : 0; pos + k <= withLineEnd; ++pos)
        if (accept(pos))
            return pos;
    return npos;
}

std::optional<std::size_t> ByteSearch::firstEntry(
    std::size_t start, std::size_t count,
    const std::function<std::string_view(std::size_t)>& bodyAt) const {
    for (std::size_t i = start; i < count; ++i)
        if (occursIn(bodyAt(i)))
            return i;
    return std::nullopt;
}
