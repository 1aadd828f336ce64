#pragma once

#include <cstddef>
#include <string_view>

// Memory that a file is read into: not filled before the read (zeroing it first would
// touch every page twice). Move-only; allocation failures raise std::bad_alloc.
class FileBuffer {
public:
    FileBuffer() = default;
    // Room for `capacity` bytes, none of them in use yet.
    explicit FileBuffer(std::size_t capacity);
    ~FileBuffer();
    FileBuffer(FileBuffer&& other) noexcept;
    FileBuffer& operator=(FileBuffer&& other) noexcept;
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    // Bytes in use, from data() on.
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    void setSize(std::size_t size) { m_size = size; }
    std::string_view view() const { return {m_data, m_size}; }

    // More room, the bytes in use kept.
    void grow(std::size_t capacity);

private:
    void release() noexcept;

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
