#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finds a text in entry bodies, byte for byte, in code page 932. The text searched is
// a body followed by CR LF. Without match case only the letters "a" to "z" and "A" to
// "Z" are folded into each other. A match keeps to character boundaries: it never
// starts or ends inside a double-byte character, and the second byte of one is never
// folded, even where it has the code of an ASCII letter. A character with two or three
// codes (NEC row 13, the IBM extensions and NEC's copy of them) matches under any of
// them, as the editor shows them all alike.
class ByteSearch {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    // `needle` in code page 932 bytes. An empty needle is found nowhere.
    ByteSearch(std::string_view needle, bool matchCase);

    // Offset of the first match in `body` followed by CR LF, or npos. Allocates nothing.
    std::size_t find(std::string_view body) const;
    bool occursIn(std::string_view body) const { return find(body) != npos; }

    // The first index from `start` up to `count` - 1 whose body (`bodyAt(i)`) holds a
    // match; nullopt when none does (also when `start` is not below `count`).
    std::optional<std::size_t>
    firstEntry(std::size_t start, std::size_t count,
               const std::function<std::string_view(std::size_t)>& bodyAt) const;

private:
    template <typename ByteAt>
    bool matchesAt(const ByteAt& at, std::size_t size, std::size_t pos) const;
    // The search itself, with `Variants` pairs of probe bytes.
    template <int Variants> std::size_t findWith(std::string_view body) const;

    // A character of the needle with several codes: where it stands, and its codes.
    struct Alternates {
        std::size_t at;
        std::array<std::uint16_t, 3> codes;
        std::size_t count;
    };
    // The bytes a candidate must have at the two probe positions (a needle made only of
    // characters with several codes has one pair for each code of its first one).
    struct Probe {
        unsigned char first, firstFold, last, lastFold;
    };

    // The needle with each byte to fold ORed with 0x20, and the 0x20 (or 0) per byte:
    // a text byte b matches needle byte j when (b | m_fold[j]) == m_pattern[j].
    std::string m_pattern;
    std::string m_fold;
    // Length of the needle's character at each of its character starts, 0 elsewhere.
    std::string m_charLength;
    // Whether the needle holds a byte that can start a double-byte character; only then
    // can the text's characters at a byte match be laid out differently from its own.
    bool m_hasLeadBytes = false;
    // The two needle positions whose bytes pick the candidates: the first and last bytes
    // that are not among the most common bytes of Japanese text (of characters with one
    // code, where there are such).
    std::size_t m_probeFirst = 0;
    std::size_t m_probeLast = 0;
    std::vector<Probe> m_probes;
    std::vector<Alternates> m_alternates;
};
