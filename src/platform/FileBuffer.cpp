#include "platform/FileBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

FileBuffer::FileBuffer(std::size_t capacity) {
    if (capacity == 0)
        return;
#if defined(__linux__)
    if (capacity >= largePagesFrom) {
        // Aligned to a large page, so that every 2 MB of it can be one; the slack at
        // either end is given back at once.
        const std::size_t rounded = (capacity + largePageBytes - 1) & ~(largePageBytes - 1);
        const std::size_t reserved = rounded + largePageBytes;
        void* raw = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        if (raw != MAP_FAILED) {
            const auto start = reinterpret_cast<std::uintptr_t>(raw);
            const std::uintptr_t aligned = (start + largePageBytes - 1) & ~(largePageBytes - 1);
            if (aligned > start)
                ::munmap(raw, aligned - start);
            const std::size_t tail = reserved - (aligned - start) - rounded;
            if (tail > 0)
                ::munmap(reinterpret_cast<void*>(aligned + rounded), tail);
            // Only a hint: without large pages the memory works the same.
            ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
            m_mapping = reinterpret_cast<void*>(aligned);
            m_mappingBytes = rounded;
            m_data = static_cast<char*>(m_mapping);
            m_capacity = capacity;
            return;
        }
    }
#endif
    m_data = static_cast<char*>(std::malloc(capacity));
    if (!m_data)
        throw std::bad_alloc();
    m_capacity = capacity;
}

FileBuffer::~FileBuffer() { release(); }

FileBuffer::FileBuffer(FileBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_mappingBytes(std::exchange(other.m_mappingBytes, 0)) {}

FileBuffer& FileBuffer::operator=(FileBuffer&& other) noexcept {
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingBytes = std::exchange(other.m_mappingBytes, 0);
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
#if defined(__linux__)
    if (m_mapping) {
        ::munmap(m_mapping, m_mappingBytes);
        m_mapping = nullptr;
        m_data = nullptr;
    }
#endif
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}
