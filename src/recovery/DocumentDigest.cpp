/*
 * Computes the unkeyed 32-byte crypto_generichash of a text by streaming its pieces and then the
 * two trailers into one hash state.
 */
#include "recovery/DocumentDigest.h"

#include "document/MemoDocument.h"

#include <sodium.h>

#include <string_view>

std::array<unsigned char, 32> textDigest(const std::vector<std::string_view>& pieces,
                                         std::string_view trailer,
                                         std::string_view scrambledTrailer) {
    std::array<unsigned char, 32> digest{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, digest.size());
    auto add = [&state](std::string_view bytes) {
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
    };
    // Pieces are fed back to back with no separators, so only the bytes in order count: pieces
    // "ab","c" hash the same as "a","bc".
    for (const std::string_view piece : pieces)
        add(piece);
    add(trailer);
    add(scrambledTrailer);
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

std::array<unsigned char, 32> documentDigest(const MemoDocument& document) {
    // With no FileLines the piece list is empty, so the digest covers only the two trailers.
    static const std::vector<std::string_view> none;
    const FileLines* lines = document.fileLines();
    return textDigest(lines ? lines->pieces() : none, document.trailer(),
                      document.scrambledTrailer());
}
