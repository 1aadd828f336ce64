/*
 * Holds password bytes in a heap buffer that is zeroed with sodium_memzero before release. This
 * happens on destruction, on move assignment, and in takeFrom's wipe of its source string.
 */
#include "scramble/SecretBytes.h"

#include <sodium.h>

#include <cstring>
#include <utility>

// A size of zero allocates nothing, so data() is null and wipe skips the zeroing.
SecretBytes::SecretBytes(std::size_t size)
    : m_bytes(size ? std::make_unique<char[]>(size) : nullptr), m_size(size) {}

SecretBytes::SecretBytes(std::string_view bytes) : SecretBytes(bytes.size()) {
    if (!bytes.empty())
        std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
}

SecretBytes SecretBytes::takeFrom(std::string& source) {
    SecretBytes result{std::string_view(source)};
    sodium_memzero(source.data(), source.size());
    source.clear();
    return result;
}

SecretBytes::~SecretBytes() {
    wipe();
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : m_bytes(std::move(other.m_bytes)), m_size(std::exchange(other.m_size, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        // The buffer being replaced is zeroed first, so its bytes do not outlive the assignment;
        // the source is left null with size zero.
        wipe();
        m_bytes = std::move(other.m_bytes);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void SecretBytes::wipeMemory(void* data, std::size_t size) noexcept {
    if (data)
        sodium_memzero(data, size);
}

void SecretBytes::wipe() noexcept {
    if (m_bytes)
        sodium_memzero(m_bytes.get(), m_size);
    m_bytes.reset();
    m_size = 0;
}
