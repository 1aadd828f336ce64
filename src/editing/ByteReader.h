#pragma once

#include "editing/EditedBytes.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// Reads bytes one by one or a few at a time, either from one piece or from edited bytes
// that stand in several (an edited large entry), remembering the piece it read last.
// Valid until the bytes change.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_size(bytes.size()), m_span(bytes) {}
    explicit ByteReader(const EditedBytes& bytes) : m_bytes(&bytes), m_size(bytes.size()) {}

    std::size_t size() const { return m_size; }
    // The byte at `at`, which is before the end.
    char operator[](std::size_t at) {
        if (at - m_start >= m_span.size())
            load(at);
        return m_span[at - m_start];
    }
    // `count` bytes from `at`, all before the end.
    std::string substr(std::size_t at, std::size_t count) {
        std::string out;
        out.reserve(count);
        while (count > 0) {
            if (at - m_start >= m_span.size())
                load(at);
            const std::string_view here = m_span.substr(at - m_start, count);
            out.append(here);
            at += here.size();
            count -= here.size();
        }
        return out;
    }

private:
    void load(std::size_t at) {
        m_start = at;
        m_span = m_bytes ? m_bytes->span(at) : std::string_view();
        if (m_span.empty())
            throw std::out_of_range("read past the bytes");
    }

    const EditedBytes* m_bytes = nullptr;
    std::size_t m_size;
    std::size_t m_start = 0;
    std::string_view m_span;
};
