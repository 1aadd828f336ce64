#include "platform/ShiftJis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

// Generated at build time from the system iconv (tools/GenCp932Tables.cpp).
extern const char16_t kCp932SingleByte[128];
extern const std::uint8_t kCp932LeadRow[256];
extern const char16_t kCp932DoubleByte[];
extern const std::uint16_t kCp932Encode[65536];
extern const std::uint32_t kCp932Duplicates[];
extern const std::size_t kCp932DuplicateCount;

namespace {

constexpr std::uint64_t kHighBits8 = 0x8080808080808080ULL;
constexpr std::uint64_t kNonAscii4 = 0xFF80FF80FF80FF80ULL;

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isPair(unsigned lead, unsigned trail) {
    return kCp932DoubleByte[kCp932LeadRow[lead] * 256u + trail] != 0;
}

// The code for c to follow the lone lead byte `lead` with: the canonical code, unless
// the two would read back as one character; then a duplicate code of c that does not
// (one always exists when the text came from decode). Below 0x100 when c is no
// double-byte character.
std::uint16_t codeAfterLoneLead(unsigned lead, char16_t c) {
    const std::uint16_t code = kCp932Encode[c];
    if (code < 0x100 || !isPair(lead, code >> 8u))
        return code;
    const std::uint32_t* end = kCp932Duplicates + kCp932DuplicateCount;
    for (const std::uint32_t* d = std::lower_bound(kCp932Duplicates, end, std::uint32_t(c) << 16);
         d != end && (*d >> 16) == c; ++d) {
        if (!isPair(lead, (*d >> 8) & 0xFF))
            return static_cast<std::uint16_t>(*d & 0xFFFF);
    }
    return code;
}

// Each byte read on its own: ASCII, a half-width katakana or the byte's escape.
const std::array<char16_t, 256>& byteAloneTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (unsigned b = 0; b < 0x80; ++b)
            t[b] = static_cast<char16_t>(b);
        for (unsigned b = 0x80; b < 0x100; ++b) {
            const char16_t single = kCp932SingleByte[b - 0x80];
            t[b] = single ? single : static_cast<char16_t>(ShiftJis::escapeBase + (b - 0x80));
        }
        return t;
    }();
    return table;
}

} // namespace

ShiftJis::Decoded ShiftJis::decodeAt(std::string_view bytes, std::size_t at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x80 && at + 1 < bytes.size()) {
        if (const char16_t paired = kCp932DoubleByte[kCp932LeadRow[byte] * 256u +
                                                     static_cast<unsigned char>(bytes[at + 1])])
            return {paired, 2};
    }
    return {byteAloneTable()[byte], 1};
}

std::u16string ShiftJis::decode(std::string_view bytes) {
    const std::array<char16_t, 256>& byteAlone = byteAloneTable();

    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    // Every byte yields at most one code unit.
    std::u16string text(size, u'\0');
    char16_t* out = text.data();
    std::size_t i = 0;
    while (i + 1 < size) {
        const unsigned byte = in[i];
        if (byte < 0x80) {
            // Text is mostly ASCII between the Japanese: take it eight bytes at a time.
            while (i + 8 <= size) {
                std::uint64_t word;
                std::memcpy(&word, in + i, 8);
                if (word & kHighBits8)
                    break;
                for (int k = 0; k < 8; ++k)
                    out[k] = in[i + k];
                out += 8;
                i += 8;
            }
            while (i + 1 < size && in[i] < 0x80)
                *out++ = in[i++];
            continue;
        }
        // Row 0 of the pair table is all unmapped, so a byte that is no lead byte
        // stands alone just like a lead byte without a mapped pair.
        if (const char16_t paired = kCp932DoubleByte[kCp932LeadRow[byte] * 256u + in[i + 1]]) {
            *out++ = paired;
            i += 2;
        } else {
            // Only this byte is taken; the next one is read afresh, so each escape
            // stands for exactly one byte.
            *out++ = byteAlone[byte];
            ++i;
        }
    }
    if (i < size)
        *out++ = byteAlone[in[i]];
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::size_t ShiftJis::charCount(std::string_view bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 1 < size) {
        const unsigned byte = in[i];
        if (byte < 0x80) {
            while (i + 8 <= size) {
                std::uint64_t word;
                std::memcpy(&word, in + i, 8);
                if (word & kHighBits8)
                    break;
                count += 8;
                i += 8;
            }
            while (i + 1 < size && in[i] < 0x80) {
                ++count;
                ++i;
            }
            continue;
        }
        // A mapped pair is one character; any other byte is one on its own.
        i += kCp932DoubleByte[kCp932LeadRow[byte] * 256u + in[i + 1]] ? 2 : 1;
        ++count;
    }
    return i < size ? count + 1 : count;
}

std::uint16_t ShiftJis::codeOf(char16_t c) {
    return kCp932Encode[c];
}

std::vector<std::uint16_t> ShiftJis::codesOf(char16_t c) {
    std::vector<std::uint16_t> codes;
    const std::uint16_t code = kCp932Encode[c];
    if (code < 0x100 || kCp932DoubleByte[kCp932LeadRow[code >> 8] * 256u + (code & 0xFF)] != c)
        return codes;
    codes.push_back(code);
    const std::uint32_t* end = kCp932Duplicates + kCp932DuplicateCount;
    for (const std::uint32_t* d = std::lower_bound(kCp932Duplicates, end, std::uint32_t(c) << 16);
         d != end && (*d >> 16) == c; ++d)
        codes.push_back(static_cast<std::uint16_t>(*d & 0xFFFF));
    return codes;
}

std::string ShiftJis::encode(std::u16string_view text) {
    const char16_t* in = text.data();
    const std::size_t size = text.size();
    // Every code unit yields at most two bytes.
    std::string bytes(size * 2, '\0');
    char* out = bytes.data();
    std::size_t i = 0;
    while (i < size) {
        const char16_t c = in[i];
        if (c < 0x80) {
            while (i + 4 <= size) {
                std::uint64_t word;
                std::memcpy(&word, in + i, 8);
                if (word & kNonAscii4)
                    break;
                for (int k = 0; k < 4; ++k)
                    out[k] = static_cast<char>(in[i + k]);
                out += 4;
                i += 4;
            }
            while (i < size && in[i] < 0x80)
                *out++ = static_cast<char>(in[i++]);
            continue;
        }
        ++i;
        const std::uint16_t code = kCp932Encode[c];
        if (code >= 0x100) {
            *out++ = static_cast<char>(code >> 8);
            *out++ = static_cast<char>(code & 0xFF);
        } else if (code != 0) {
            *out++ = static_cast<char>(code);
        } else if (c >= escapeBase && c < escapeBase + 0x80) {
            const unsigned byte = 0x80u + (c - escapeBase);
            *out++ = static_cast<char>(byte);
            // A duplicate code after a lone lead byte must not turn into its canonical
            // twin if that would pair up with the lead byte and change the text.
            if (isLeadByte(static_cast<unsigned char>(byte)) && i < size && in[i] >= 0x80) {
                const std::uint16_t next = codeAfterLoneLead(byte, in[i]);
                if (next >= 0x100) {
                    *out++ = static_cast<char>(next >> 8);
                    *out++ = static_cast<char>(next & 0xFF);
                    ++i;
                }
            }
        } else {
            // One "?" per character, so a surrogate pair is one "?".
            if (isHighSurrogate(c) && i < size && isLowSurrogate(in[i]))
                ++i;
            *out++ = '?';
        }
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}
