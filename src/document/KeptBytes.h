#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

// A block of bytes and what keeps it alive (a buffer a file was read into, a string):
// texts that refer into the block stay valid while one of these is held.
struct KeptBytes {
    std::shared_ptr<const void> owner;
    std::string_view bytes;

    // Whether `part` lies inside the block.
    bool holds(std::string_view part) const {
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
        const auto at = reinterpret_cast<std::uintptr_t>(part.data());
        return at >= begin && at - begin <= bytes.size() &&
               part.size() <= bytes.size() - (at - begin);
    }
};
