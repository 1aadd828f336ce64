#pragma once

#include <cstddef>
#include <string_view>

// One notice of the document to those who follow its entries (the title list, the
// recovery journal). The document tells them through this value and knows nothing of
// them; each listener takes the kinds it needs and passes over the rest.
struct EntriesChange {
    enum class Kind {
        AboutToReset, // every entry is about to be rebuilt or cleared
        Reset,
        AboutToRemove, // entry `index`
        Removed,
        AboutToAppend,  // `count` entries are about to follow entry `index` - 1
        Appended,       // entries [index, index + count) are the new ones
        AboutToSetBody, // entry `index`'s body is about to become `bytes`
        // In entry `index`'s body, `count` bytes at `offset` are about to become `bytes`.
        AboutToSplice,
        BodyChanged, // entry `index`'s body has changed (its title never does)
    };

    Kind kind;
    std::size_t index = 0;
    std::size_t count = 0;
    std::size_t offset = 0;
    std::string_view bytes;
};
