#pragma once

#include <cstdint>
#include <vector>

// Where each entry of the document came from: its number when the document was last
// read or written, with `changedBit` set once its bytes differ from that; or `appended`
// for an entry stored since. Entries are only removed or appended at the end, so the
// entries from the file always stand first, in their old order.
struct EntryOrigins {
    static constexpr std::uint32_t changedBit = 0x80000000u;
    static constexpr std::uint32_t appended = 0xFFFFFFFFu;

    std::vector<std::uint32_t> of;

    void reset(std::size_t baseEntries) {
        of.resize(baseEntries);
        for (std::size_t i = 0; i < baseEntries; ++i)
            of[i] = static_cast<std::uint32_t>(i);
    }
    static bool isChanged(std::uint32_t origin) { return origin & changedBit; }
    static bool isAppended(std::uint32_t origin) { return origin == appended; }
    static std::uint32_t base(std::uint32_t origin) { return origin & ~changedBit; }
};
