#include "document/EntryScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define FOLIMAR_SCAN_X86 1
#endif

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// A CR right after a CR starts an empty line; right after an LF only when a CR stands
// before that LF (else the LF is a byte of the line).
inline bool startsEmptyLine(const char* p, std::size_t at) {
    return p[at - 1] == '\r' || (at >= 2 && p[at - 1] == '\n' && p[at - 2] == '\r');
}

// Byte by byte from `j` (at least 1) to `to`: calls found(at) for every empty line that
// starts there, and returns where the first 0x1A stands (kNone if none).
template <typename Found>
std::size_t scanBytes(const char* p, std::size_t j, std::size_t to, Found& found) {
    for (; j < to; ++j) {
        if (p[j] == 0x1A)
            return j;
        if (p[j] == '\r' && startsEmptyLine(p, j))
            found(j);
    }
    return kNone;
}

#if FOLIMAR_SCAN_X86
// The same a block at a time: a CR whose byte before is a CR or an LF, and any 0x1A.
// Such CRs are rare inside entries, so nearly every one found is an empty line.
template <typename Found>
std::size_t visitBlock(const char* p, std::size_t j, std::uint64_t crs, std::uint64_t eofs,
                       Found& found) {
    std::size_t end = kNone;
    if (eofs != 0) {
        const int k = __builtin_ctzll(eofs);
        crs &= (std::uint64_t{1} << k) - 1;
        end = j + static_cast<std::size_t>(k);
    }
    while (crs != 0) {
        const std::size_t at = j + static_cast<std::size_t>(__builtin_ctzll(crs));
        if (startsEmptyLine(p, at))
            found(at);
        crs &= crs - 1;
    }
    return end;
}

template <typename Found>
__attribute__((target("avx2"))) std::size_t scanAvx2(const char* p, std::size_t& j, std::size_t to,
                                                     Found& found) {
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i sub = _mm256_set1_epi8(0x1A);
    for (; j + 32 <= to; j += 32) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
        const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j - 1));
        const __m256i lineEndBefore =
            _mm256_or_si256(_mm256_cmpeq_epi8(before, cr), _mm256_cmpeq_epi8(before, lf));
        const auto crs = static_cast<std::uint32_t>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(here, cr), lineEndBefore)));
        const auto eofs =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, sub)));
        if ((crs | eofs) != 0) {
            if (const std::size_t end = visitBlock(p, j, crs, eofs, found); end != kNone)
                return end;
        }
    }
    return kNone;
}

template <typename Found>
__attribute__((target("avx512bw"))) std::size_t scanAvx512(const char* p, std::size_t& j,
                                                           std::size_t to, Found& found) {
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i sub = _mm512_set1_epi8(0x1A);
    // Whether the byte before the block is a CR or an LF.
    std::uint64_t carry = (p[j - 1] == '\r' || p[j - 1] == '\n') ? 1 : 0;
    for (; j + 64 <= to; j += 64) {
        const __m512i here = _mm512_loadu_si512(p + j);
        const std::uint64_t crs = _mm512_cmpeq_epi8_mask(here, cr);
        const std::uint64_t ends = crs | _mm512_cmpeq_epi8_mask(here, lf);
        const std::uint64_t candidates = crs & ((ends << 1) | carry);
        carry = ends >> 63;
        const std::uint64_t eofs = _mm512_cmpeq_epi8_mask(here, sub);
        if ((candidates | eofs) != 0) {
            if (const std::size_t end = visitBlock(p, j, candidates, eofs, found); end != kNone)
                return end;
        }
    }
    return kNone;
}

template <typename Found>
std::size_t scanSse2(const char* p, std::size_t& j, std::size_t to, Found& found) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i sub = _mm_set1_epi8(0x1A);
    for (; j + 16 <= to; j += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j - 1));
        const __m128i lineEndBefore =
            _mm_or_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(before, lf));
        const auto crs = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, cr), lineEndBefore)));
        const auto eofs = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, sub)));
        if ((crs | eofs) != 0) {
            if (const std::size_t end = visitBlock(p, j, crs, eofs, found); end != kNone)
                return end;
        }
    }
    return kNone;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool hasAvx512() {
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

// Scans [j, to) (j at least 1) by the widest means the processor has.
template <typename Found>
std::size_t scanRange(const char* p, std::size_t j, std::size_t to, Found& found) {
#if FOLIMAR_SCAN_X86
    const std::size_t end = hasAvx512() ? scanAvx512(p, j, to, found)
                            : hasAvx2() ? scanAvx2(p, j, to, found)
                                        : scanSse2(p, j, to, found);
    if (end != kNone)
        return end;
#endif
    return scanBytes(p, j, to, found);
}

} // namespace

void EntryScanner::expect(std::size_t bytes) {
    // Entries of a few lines take some hundred bytes; more entries than that only make
    // the list grow, and unused room is never touched.
    m_entries.reserve(bytes / 256 + 16);
}

void EntryScanner::advance(std::string_view bytes) {
    // The last byte waits for the one after it: it may be a CR that an LF follows.
    const std::size_t available = std::min(bytes.size(), m_end);
    if (available > m_scanned + 1)
        scan(bytes, available - 1);
}

std::size_t EntryScanner::textEnd(std::string_view bytes) {
    advance(bytes);
    if (m_end == kNone && m_scanned < bytes.size()) {
        if (const void* eof = std::memchr(bytes.data() + m_scanned, 0x1A, bytes.size() - m_scanned))
            m_end = static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data());
    }
    return std::min(bytes.size(), m_end);
}

void EntryScanner::finish(std::string_view text) {
    scan(text, text.size());
    if (m_entryStart < text.size())
        addEntry(text, text.size(), false);
    m_entryStart = text.size();
}

std::vector<EntryScanner::Span> EntryScanner::takeEntries() {
    std::vector<Span> entries = std::move(m_entries);
    *this = EntryScanner();
    return entries;
}

std::vector<EntryScanner::Span> EntryScanner::entriesOf(std::string_view text) {
    // Written text ends where it ends, 0x1A or not: only the empty lines count.
    EntryScanner scanner;
    std::size_t from = 0;
    while (from < text.size()) {
        scanner.scan(text, text.size());
        if (scanner.m_end == kNone)
            break;
        // Past a 0x1A inside the text: go on after it.
        from = scanner.m_end + 1;
        scanner.m_scanned = from;
        scanner.m_end = kNone;
    }
    scanner.finish(text);
    return scanner.takeEntries();
}

void EntryScanner::scan(std::string_view text, std::size_t to) {
    const char* p = text.data();
    std::size_t j = m_scanned;
    if (j >= to)
        return;
    if (j == 0) {
        if (p[0] == 0x1A) {
            m_end = 0;
            return;
        }
        if (p[0] == '\r')
            emptyLineAt(text, 0);
        j = 1;
    }
    auto found = [&](std::size_t at) { emptyLineAt(text, at); };
    const std::size_t end = scanRange(p, j, to, found);
    if (end != kNone) {
        m_end = end;
        m_scanned = end;
    } else {
        m_scanned = to;
    }
}
