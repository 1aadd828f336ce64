#pragma once

#include <array>
#include <string_view>
#include <vector>

class MemoDocument;

// crypto_generichash of the text the document was read from (or last written as):
// FileLines and the bytes kept after the text. Two documents read from the same bytes
// have the same digest.
std::array<unsigned char, 32> documentDigest(const MemoDocument& document);
// The same for the text given as its pieces and the bytes kept after it.
std::array<unsigned char, 32> textDigest(const std::vector<std::string_view>& pieces,
                                         std::string_view trailer,
                                         std::string_view scrambledTrailer);
