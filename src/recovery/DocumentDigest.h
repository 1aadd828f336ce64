#pragma once

#include <array>

class MemoDocument;

// crypto_generichash of the text the document was read from (or last written as):
// FileLines and the bytes kept after the text. Two documents read from the same bytes
// have the same digest.
std::array<unsigned char, 32> documentDigest(const MemoDocument& document);
