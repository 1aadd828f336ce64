#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Which characters of a changed span only stayed or moved. An editor reports some
// changes as one span that was replaced (a drag-move cuts the text at one place and puts
// it in at another within one edit; an input method replaces what it reconverts), so the
// characters of the span that the change did not really remove or add must be found
// again, to keep their own bytes.
//
// The work is bounded, whatever the span: first a move (the new span is the old one
// turned around a point), found in linear time; then a character-level diff of the two
// spans (Myers' greedy algorithm) while its work stays under a fixed budget; past that,
// in linear time, the characters whose bytes would not come back from their usual code
// (`kept`), each matched to the next such character in order.
class SpanMatch {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    // For each character of `added`, the index of the character of `removed` it is, or
    // `none` for a character really added. Matched indices rise with the added index.
    // `kept[i]` tells whether removed character i is stored in a form other than its
    // usual code.
    static std::vector<std::uint32_t> of(std::u16string_view removed, std::u16string_view added,
                                         const std::vector<bool>& kept);

    // Whether `added` is `removed` turned around a point other than its start: a block
    // moved past another.
    static bool isMove(std::u16string_view removed, std::u16string_view added);

    // The diff's budget: steps of its search, and differences it looks for at most.
    static constexpr std::uint64_t diffBudget = std::uint64_t{1} << 22;
    static constexpr int maxDifferences = 1024;
};
