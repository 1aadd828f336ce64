// Writes the code page 932 tables the ShiftJis codec uses, taken from the system
// iconv ("CP932"). Run at build time: gen_cp932_tables <output.cpp>
//
// Decode tables: every single byte and every double-byte code iconv converts to one
// BMP character. Encode table: BMP character -> code. Where several codes decode to
// the same character, the encode table keeps the code Windows' own conversion
// gives, whatever order iconv would pick in; a few common Unicode variants of
// code page 932 characters are added as encode-only mappings.

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr bool isLead(unsigned byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr bool isTrail(unsigned byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// Lower wins. JIS X 0208 rows first, then NEC row 13, then the IBM extensions,
// then NEC's copy of the IBM extensions: the order Windows encodes duplicates in.
int priority(unsigned code) {
    const unsigned lead = code >> 8;
    if ((lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0x9F) ||
        (lead >= 0xE0 && lead <= 0xEA))
        return 0;
    if (lead == 0x87)
        return 1;
    if (lead >= 0xFA && lead <= 0xFC)
        return 2;
    if (lead == 0xED || lead == 0xEE)
        return 3;
    return 4; // user-defined area 0xF0-0xF9: no duplicates there
}

class Converter {
public:
    Converter() : m_cd(iconv_open("UTF-32LE", "CP932")) {}
    ~Converter() {
        if (ok())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // The single BMP character these bytes convert to in full, or nothing.
    std::optional<char16_t> convert(const unsigned char* bytes, std::size_t size) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char in[2];
        std::memcpy(in, bytes, size);
        char out[16];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = size;
        std::size_t outLeft = sizeof out;
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) != 0 || inLeft != 0)
            return std::nullopt;
        if (iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        if (sizeof out - outLeft != 4)
            return std::nullopt;
        const auto* u = reinterpret_cast<const unsigned char*>(out);
        const std::uint32_t cp = u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t(u[3]) << 24);
        if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        return static_cast<char16_t>(cp);
    }

private:
    iconv_t m_cd;
};

struct Tables {
    std::array<char16_t, 128> single{};        // bytes 0x80-0xFF, 0 = not a character
    std::array<std::uint8_t, 256> leadRow{};   // 0 = not a lead byte
    std::vector<char16_t> doubleByte;          // [row * 256 + trail], 0 = unmapped
    std::array<std::uint16_t, 65536> encode{}; // 0 = unmapped
    std::vector<std::uint32_t> duplicates;     // character << 16 | code
};

bool fail(const std::string& message) {
    std::cerr << "gen_cp932_tables: " << message << '\n';
    return false;
}

std::string hex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", value);
    return buf;
}

bool build(Tables& t) {
    Converter conv;
    if (!conv.ok())
        return fail("the system iconv has no CP932 converter");

    // ASCII is ASCII in code page 932, 0x5C and 0x7E included.
    for (unsigned b = 0; b < 0x80; ++b)
        t.encode[b] = static_cast<std::uint16_t>(b);

    // Half-width katakana; 0x80, 0xA0 and 0xFD-0xFF stay undecodable.
    for (unsigned b = 0xA1; b <= 0xDF; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        const auto c = conv.convert(&byte, 1);
        if (!c || *c < 0x80)
            return fail("byte " + hex(b) + " does not convert to a half-width katakana");
        t.single[b - 0x80] = *c;
        t.encode[*c] = static_cast<std::uint16_t>(b);
    }

    // Row 0 stays empty for bytes that are not lead bytes.
    t.doubleByte.assign(256, 0);
    std::vector<int> best(65536, -1);
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        if (!isLead(lead))
            continue;
        t.leadRow[lead] = static_cast<std::uint8_t>(t.doubleByte.size() / 256);
        t.doubleByte.resize(t.doubleByte.size() + 256, 0);
        char16_t* row = t.doubleByte.data() + t.doubleByte.size() - 256;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            if (!isTrail(trail))
                continue;
            const unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                            static_cast<unsigned char>(trail)};
            const auto c = conv.convert(bytes, 2);
            if (!c)
                continue;
            const unsigned code = lead << 8 | trail;
            // A pair decoding to ASCII or to a byte escape would make some byte string
            // fail to round-trip.
            if (*c < 0x80 || (*c >= 0xF780 && *c <= 0xF7FF))
                return fail(hex(code) + " converts to a reserved character");
            if (t.encode[*c] != 0 && t.encode[*c] < 0x100)
                return fail(hex(code) + " duplicates a single-byte character");
            row[trail] = *c;
            // Codes are visited in ascending order, so equal priority keeps the lowest.
            if (best[*c] < 0 || priority(code) < priority(static_cast<unsigned>(best[*c])))
                best[*c] = static_cast<int>(code);
        }
    }
    for (std::size_t c = 0; c < best.size(); ++c) {
        if (best[c] >= 0)
            t.encode[c] = static_cast<std::uint16_t>(best[c]);
    }

    // The codes that lost, by character and then in the order above: the encoder
    // falls back to one when the canonical code would pair up with a lone lead byte
    // before it.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF && isLead(lead); ++trail) {
            const unsigned code = lead << 8 | trail;
            const char16_t c = t.doubleByte[t.leadRow[lead] * 256u + trail];
            if (c != 0 && t.encode[c] != code)
                t.duplicates.push_back(std::uint32_t(c) << 16 | code);
        }
    }
    std::sort(t.duplicates.begin(), t.duplicates.end(), [](std::uint32_t a, std::uint32_t b) {
        const auto key = [](std::uint32_t d) {
            return std::uint64_t(d >> 16) << 32 | std::uint64_t(priority(d & 0xFFFF)) << 16 |
                   (d & 0xFFFF);
        };
        return key(a) < key(b);
    });

    // Catch an iconv whose "CP932" is some other Shift-JIS flavour.
    struct Known {
        unsigned code;
        char16_t c;
    };
    static constexpr Known known[] = {
        {0x815C, 0x2015}, {0x815F, 0xFF3C}, {0x8160, 0xFF5E}, {0x8161, 0x2225}, {0x817C, 0xFF0D},
        {0x8191, 0xFFE0}, {0x8192, 0xFFE1}, {0x81CA, 0xFFE2}, {0x82A0, 0x3042}, {0x8754, 0x2160},
        {0x889F, 0x4E9C}, {0xED40, 0x7E8A}, {0xFA40, 0x2170}, {0xFA5C, 0x7E8A}, {0xF040, 0xE000},
    };
    for (const Known& k : known) {
        if (t.doubleByte[t.leadRow[k.code >> 8] * 256u + (k.code & 0xFF)] != k.c)
            return fail("iconv's CP932 does not convert " + hex(k.code) + " to U+" +
                        hex(k.c).substr(2));
    }

    // Encode-only: the usual Unicode spellings of characters the code page holds
    // under another code point.
    static constexpr Known variants[] = {
        {0x8160, 0x301C}, // WAVE DASH
        {0x8161, 0x2016}, // DOUBLE VERTICAL LINE
        {0x817C, 0x2212}, // MINUS SIGN
        {0x8191, 0x00A2}, // CENT SIGN
        {0x8192, 0x00A3}, // POUND SIGN
        {0x81CA, 0x00AC}, // NOT SIGN
        {0x815C, 0x2014}, // EM DASH
        // Where code page 932 keeps them: a Japanese keyboard's yen key sends U+00A5.
        {0x005C, 0x00A5}, // YEN SIGN
        {0x007E, 0x203E}, // OVERLINE
    };
    for (const Known& v : variants) {
        if (t.encode[v.c] == 0)
            t.encode[v.c] = static_cast<std::uint16_t>(v.code);
    }
    return true;
}

template <typename Container>
void writeArray(std::ostream& out, const std::string& type, const std::string& name,
                const Container& values) {
    const std::string size = std::to_string(values.size());
    out << "extern const " << type << ' ' << name << '[' << size << "];\n";
    out << "const " << type << ' ' << name << '[' << size << "] = {\n";
    char buf[32];
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::snprintf(buf, sizeof buf, "0x%lX,", static_cast<unsigned long>(values[i]));
        out << (i % 16 == 0 ? "" : " ") << buf;
        if (i % 16 == 15 || i + 1 == values.size())
            out << '\n';
    }
    out << "};\n\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gen_cp932_tables <output.cpp>\n";
        return 2;
    }
    Tables t;
    if (!build(t))
        return 1;

    // Written aside and renamed, so a failed run never leaves a half table behind.
    const std::string path = argv[1];
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << "// Generated by tools/GenCp932Tables.cpp from the system iconv (CP932). Do not "
               "edit.\n"
               "#include <cstddef>\n"
               "#include <cstdint>\n\n"
               "// Bytes 0x80-0xFF that are characters on their own; 0 = not one.\n";
        writeArray(out, "char16_t", "kCp932SingleByte", t.single);
        out << "// Row of kCp932DoubleByte for each byte; row 0 (all unmapped) = not a lead "
               "byte.\n";
        writeArray(out, "std::uint8_t", "kCp932LeadRow", t.leadRow);
        out << "// [row * 256 + trail byte]; 0 = not a valid trail byte or an unmapped code.\n";
        writeArray(out, "char16_t", "kCp932DoubleByte", t.doubleByte);
        out << "// BMP code unit -> code (below 0x100: single byte); 0 = unmapped.\n";
        writeArray(out, "std::uint16_t", "kCp932Encode", t.encode);
        out << "// Codes that decode to a character encoded as another code: character << 16 | "
               "code,\n"
               "// sorted by character, then from the code Windows would choose next.\n";
        writeArray(out, "std::uint32_t", "kCp932Duplicates", t.duplicates);
        out << "extern const std::size_t kCp932DuplicateCount;\n"
               "const std::size_t kCp932DuplicateCount = "
            << t.duplicates.size() << ";\n";
        out.flush();
        if (!out) {
            std::cerr << "gen_cp932_tables: cannot write " << temp << '\n';
            std::remove(temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::cerr << "gen_cp932_tables: cannot rename " << temp << " to " << path << ": "
                  << std::strerror(errno) << '\n';
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}
