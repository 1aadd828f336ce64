#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Code page 932 bytes of an entry. As read, it refers to its bytes where they stand (in
// the buffer the file was read into, which the document keeps); the first change gives
// it bytes of its own. A text that shares its bytes with another (a baseline that was
// written from it) gets its own on the next change too, so what the other holds never
// changes under it.
//
// A small text edited becomes a string of its own. A large one becomes pieces: runs of
// the bytes it had and runs of added bytes, so that a keystroke costs what it adds, not
// a copy of the whole text into new memory (at 10 MB that copy alone is tens of
// milliseconds where memory is new to the process) nor a move of every byte after it.
// size() and span() read the pieces as they are; view() and what reads like it join
// them into one string first (once, until the next change).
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

    std::string_view view() const {
        if (m_pieces)
            join();
        return {m_data, m_size};
    }
    operator std::string_view() const { return view(); }
    std::string str() const;

    const char* data() const { return view().data(); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + m_size; }
    char operator[](std::size_t i) const { return view()[i]; }
    char front() const { return view()[0]; }
    char back() const { return view()[m_size - 1]; }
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

    // The bytes from `offset` on that stand together (to the end of their piece), without
    // joining the pieces; empty at the end.
    std::string_view span(std::size_t offset) const;
    // Whether the bytes are pieces not joined yet.
    bool isPieces() const { return m_pieces != nullptr; }
    // Texts from this size on become pieces when edited.
    static constexpr std::size_t kPiecesFrom = std::size_t{64} << 10;

    // What keeps the bytes alive: null when someone else does.
    const std::shared_ptr<const std::string>& owner() const {
        if (m_pieces)
            join();
        return m_owner;
    }
    // True while the bytes are a string of its own that nobody else holds: a change
    // goes into them in place.
    bool ownsBytes() const;

    // `count` bytes at `offset` become `with`; the bytes are copied first unless they
    // are its own, or become pieces.
    void replace(std::size_t offset, std::size_t count, std::string_view with);

    friend bool operator==(const ByteText& a, const ByteText& b) { return a.view() == b.view(); }
    friend bool operator==(const ByteText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const ByteText& text);

private:
    struct Pieces;
    // The pieces become one string of its own.
    void join() const;
    // Pieces that no other text shares, made from the bytes as they stand.
    Pieces& ownPieces();

    // The bytes while they stand together; left behind once they are pieces.
    mutable const char* m_data = "";
    std::size_t m_size = 0;
    mutable std::shared_ptr<const std::string> m_owner;
    // Non-null while the bytes are pieces (shared by copies until one of them changes).
    mutable std::shared_ptr<Pieces> m_pieces;
};
