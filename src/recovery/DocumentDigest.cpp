#include "recovery/DocumentDigest.h"

#include "document/MemoDocument.h"

#include <sodium.h>

#include <string_view>

std::array<unsigned char, 32> documentDigest(const MemoDocument& document) {
    std::array<unsigned char, 32> digest{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, digest.size());
    auto add = [&state](std::string_view bytes) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
    };
    if (const FileLines* lines = document.fileLines())
        for (const std::string_view piece : lines->pieces())
            add(piece);
    add(document.trailer());
    add(document.scrambledTrailer());
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}
