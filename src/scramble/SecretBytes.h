#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// Bytes of a typed password. The buffer is wiped when the object goes away, is never
// copied (only moved) and never grows, so no stray copy of the password stays behind.
class SecretBytes {
public:
    SecretBytes() = default;
    // A buffer of `size` zero bytes, to be filled through data().
    explicit SecretBytes(std::size_t size);
    // A copy of `bytes`; the caller wipes its own.
    explicit SecretBytes(std::string_view bytes);
    // Moves the text out of `source` and wipes what `source` held.
    static SecretBytes takeFrom(std::string& source);

    ~SecretBytes();
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* data() const { return m_bytes.get(); }
    char* data() { return m_bytes.get(); }
    std::string_view view() const { return {m_bytes.get(), m_size}; }

    // Overwrites memory that held a secret, in a way the compiler keeps.
    static void wipeMemory(void* data, std::size_t size) noexcept;

private:
    void wipe() noexcept;

    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
};
