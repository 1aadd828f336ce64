#include "scramble/ScrambleKey.h"

#include <stdexcept>

namespace {

// Bytes per block of the pattern for each key byte: a multiple of any vector width.
constexpr std::size_t kBlockPerKeyByte = 64;

} // namespace

ScrambleKey::ScrambleKey(std::string_view key) {
    if (key.empty())
        throw std::invalid_argument("scramble key is empty");
    const std::size_t n = key.size();
    m_pattern.resize(n * kBlockPerKeyByte);
    for (std::size_t j = 0; j < m_pattern.size(); ++j)
        m_pattern[j] = static_cast<unsigned char>(key[(j + 1) % n]) & 0x1F;
}

void ScrambleKey::apply(const char* in, std::size_t size, char* out) const {
    const auto* src = reinterpret_cast<const unsigned char*>(in);
    auto* dst = reinterpret_cast<unsigned char*>(out);
    const unsigned char* pattern = m_pattern.data();
    const std::size_t block = m_pattern.size();
    std::size_t i = 0;
    // Whole blocks: a fixed pattern per block, which the compiler turns into vector XORs.
    for (; i + block <= size; i += block)
        for (std::size_t j = 0; j < block; ++j)
            dst[i + j] = src[i + j] ^ pattern[j];
    for (std::size_t j = 0; i + j < size; ++j)
        dst[i + j] = src[i + j] ^ pattern[j];
}
