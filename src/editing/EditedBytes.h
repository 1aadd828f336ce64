#pragma once

#include <cstddef>
#include <string_view>

// The bytes an editor shows and an edit goes into: an entry's body, or text of the
// editor's own. Only this narrow view is needed to splice an edit, so where the bytes
// live (a string of their own, a part of a file buffer until the first edit) stays the
// owner's business.
class EditedBytes {
public:
    virtual ~EditedBytes() = default;
    virtual std::string_view bytes() const = 0;
    // Their number, and the bytes from `offset` on that stand together (at least one
    // while `offset` is before the end): what an edit reads, without asking for all of
    // them in one piece, which an edited large entry does not keep.
    virtual std::size_t size() const { return bytes().size(); }
    virtual std::string_view span(std::size_t offset) const { return bytes().substr(offset); }
    // `count` bytes at `offset` become `with`; every other byte stays.
    virtual void replace(std::size_t offset, std::size_t count, std::string_view with) = 0;
};
