#include "platform/FileBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Plain pages on purpose. Asking for 2 MB pages (madvise) made a fresh start about a
// third faster, but where memory was fragmented the kernel compacted it first, and an
// open then stalled for most of a second; an even pace is worth more to the user.
FileBuffer::FileBuffer(std::size_t capacity) {
    if (capacity == 0)
        return;
    m_data = static_cast<char*>(std::malloc(capacity));
    if (!m_data)
        throw std::bad_alloc();
    m_capacity = capacity;
}

FileBuffer::~FileBuffer() {
    release();
}

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void FileBuffer::grow(std::size_t capacity) {
    if (capacity <= m_capacity)
        return;
    FileBuffer bigger(capacity);
    if (m_size > 0)
        std::memcpy(bigger.m_data, m_data, m_size);
    bigger.m_size = m_size;
    *this = std::move(bigger);
}

void FileBuffer::release() noexcept {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}
