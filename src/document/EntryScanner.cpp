#include "document/EntryScanner.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void EntryScanner::advance(std::string_view bytes) {
    if (m_end == std::string_view::npos && m_searchedEnd < bytes.size()) {
        if (const void* eof = std::memchr(bytes.data() + m_searchedEnd, 0x1A, bytes.size() - m_searchedEnd))
            m_end = static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data());
        m_searchedEnd = bytes.size();
    }
    // The last byte waits for the one after it: it may be a CR that an LF follows.
    const std::size_t available = std::min(bytes.size(), m_end);
    if (available > m_scanned + 1)
        scan(bytes, available - 1);
}

std::size_t EntryScanner::textEnd(std::string_view bytes) {
    advance(bytes);
    return std::min(bytes.size(), m_end);
}

void EntryScanner::finish(std::string_view text) {
    scan(text, text.size());
    if (m_entryStart < text.size())
        m_entries.push_back({m_entryStart, text.size() - m_entryStart});
    m_entryStart = text.size();
}

std::vector<EntryScanner::Span> EntryScanner::takeEntries() {
    std::vector<Span> entries = std::move(m_entries);
    *this = EntryScanner();
    return entries;
}

std::vector<EntryScanner::Span> EntryScanner::entriesOf(std::string_view text) {
    EntryScanner scanner;
    scanner.finish(text);
    return scanner.takeEntries();
}

void EntryScanner::emptyLineAt(std::string_view text, std::size_t at) {
    if (at > m_entryStart)
        m_entries.push_back({m_entryStart, at - m_entryStart});
    std::size_t end = at + 1;
    if (end < text.size() && text[end] == '\n')
        ++end;
    m_entryStart = end;
}

void EntryScanner::scan(std::string_view text, std::size_t to) {
    const char* p = text.data();
    std::size_t j = m_scanned;
    m_scanned = std::max(m_scanned, to);
    if (j >= to)
        return;
    if (j == 0) {
        if (p[0] == '\r')
            emptyLineAt(text, 0);
        j = 1;
    }
    // A CR right after a CR starts an empty line; right after an LF only when a CR
    // stands before that LF (else the LF is a byte of the line).
    auto check = [&](std::size_t at) {
        if (p[at - 1] == '\r' || (at >= 2 && p[at - 2] == '\r'))
            emptyLineAt(text, at);
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time: a CR whose byte before is a CR or an LF. Such pairs are
    // rare inside entries, so nearly every one found is an empty line.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; j + 16 <= to; j += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j - 1));
        const __m128i lineEndBefore =
            _mm_or_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(before, lf));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, cr), lineEndBefore)));
        while (mask != 0) {
            check(j + static_cast<std::size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; j < to; ++j) {
        if (p[j] == '\r' && (p[j - 1] == '\r' || p[j - 1] == '\n'))
            check(j);
    }
}
