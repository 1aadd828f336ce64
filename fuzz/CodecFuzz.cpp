// The code page 932 codec: decoding never fails, and what it gives encodes to bytes
// that decode to the same text (a character with two codes comes back under the one
// the system writes). Any text without byte escapes, once encoded, is a fixed point of
// decode and encode; an escaped byte may pair with its neighbour into a character.
#include "platform/ShiftJis.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string decoded = ShiftJis::decode(bytes);
    const std::string reencoded = ShiftJis::encode(decoded);
    if (ShiftJis::decode(reencoded) != decoded)
        std::abort();
    if (ShiftJis::encode(ShiftJis::decode(reencoded)) != reencoded)
        std::abort();

    // The same bytes as UTF-16 text, lone surrogates included, escapes left out.
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c < ShiftJis::escapeBase || c > ShiftJis::escapeBase + 0x7F)
            text.push_back(c);
    }
    const std::string encoded = ShiftJis::encode(text);
    if (ShiftJis::encode(ShiftJis::decode(encoded)) != encoded)
        std::abort();
    return 0;
}
