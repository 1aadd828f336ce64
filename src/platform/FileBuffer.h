#pragma once

#include <cstddef>
#include <string_view>

// Memory that a file is read into: not filled before the read (zeroing it first would
// touch every page twice), and, where the system offers them, backed by 2 MB pages, so
// that the first touch of a large file costs a fault per 2 MB instead of one per 4 KB.
// Move-only; allocation failures raise std::bad_alloc.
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

    // The size of a large page, and the size from which a block is laid on them (where
    // the system has them): below it, the room a last page wastes would cost more than
    // the faults it saves.
    static constexpr std::size_t largePageBytes = std::size_t{2} << 20;
    static constexpr std::size_t largePagesFrom = std::size_t{8} << 20;

private:
    void release() noexcept;

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    void* m_mapping = nullptr; // a mapping of its own (else m_data came from malloc)
    std::size_t m_mappingBytes = 0;
};
