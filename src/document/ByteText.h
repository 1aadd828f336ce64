#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// Code page 932 bytes of an entry. As read, it refers to its bytes where they stand (in
// the buffer the file was read into, which the document keeps); the first change gives
// it a string of its own, and only then are its bytes copied. A text that shares its
// string with another (a baseline that was written from it) copies it on the next
// change too, so what the other holds never changes under it.
//
// It converts to std::string_view and reads like one. A text that refers to bytes
// without an owner is valid only while whoever keeps those bytes does.
class ByteText {
public:
    ByteText() = default;
    // Bytes of its own.
    explicit ByteText(std::string bytes);
    // Bytes kept alive by someone else (the document's buffers).
    static ByteText referTo(std::string_view bytes) {
        ByteText text;
        text.m_data = bytes.data();
        text.m_size = bytes.size();
        return text;
    }
    // Bytes that `owner` keeps alive. `owner` may be a handle that keeps another block
    // alive and points at no string.
    static ByteText sharing(std::string_view bytes, std::shared_ptr<const std::string> owner) {
        ByteText text = referTo(bytes);
        text.m_owner = std::move(owner);
        return text;
    }

    std::string_view view() const { return {m_data, m_size}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* begin() const { return m_data; }
    const char* end() const { return m_data + m_size; }
    char operator[](std::size_t i) const { return m_data[i]; }
    char front() const { return m_data[0]; }
    char back() const { return m_data[m_size - 1]; }
    std::string_view substr(std::size_t pos, std::size_t count = std::string_view::npos) const {
        return view().substr(pos, count);
    }
    std::size_t find(std::string_view s, std::size_t pos = 0) const { return view().find(s, pos); }
    std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
    int compare(std::size_t pos, std::size_t count, std::string_view s) const {
        return view().compare(pos, count, s);
    }
    bool starts_with(std::string_view s) const { return view().starts_with(s); }
    bool ends_with(std::string_view s) const { return view().ends_with(s); }

    // What keeps the bytes alive: null when someone else does.
    const std::shared_ptr<const std::string>& owner() const { return m_owner; }
    // True while the bytes are a string of its own that nobody else holds: a change
    // goes into them in place.
    bool ownsBytes() const;

    // `count` bytes at `offset` become `with`; the bytes are copied first unless they
    // are its own.
    void replace(std::size_t offset, std::size_t count, std::string_view with);

    friend bool operator==(const ByteText& a, const ByteText& b) { return a.view() == b.view(); }
    friend bool operator==(const ByteText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ByteText& text);

private:
    const char* m_data = "";
    std::size_t m_size = 0;
    std::shared_ptr<const std::string> m_owner;
};
