#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How much of an entry's text the entry editor is given. The editor's text layout keeps
// its sizes in 32-bit integers and needs some 35 bytes for every character of a line it
// lays out, so a line of tens of millions of characters crashes it and a text of
// hundreds of millions exhausts memory long before. An entry within both limits below
// is shown whole and can be edited. Any other is shown read-only and cut: each line to
// its first shownLineBytes, the whole to its first maxEntryBytes; its bytes stay as they
// are, and a save writes them whole.
class EditorPart {
public:
    // A line of 1 MB: laid out in a fraction of a second, and in some 35 MB.
    static constexpr std::size_t maxLineBytes = std::size_t{1} << 20;
    // All lines together.
    static constexpr std::size_t maxEntryBytes = std::size_t{64} << 20;
    // What is shown of a line too long to edit: a start to read, quick to lay out (a
    // line the editor lays out whole is laid out again when its scroll bar appears).
    static constexpr std::size_t shownLineBytes = std::size_t{256} << 10;

    enum class Fit {
        Whole,       // shown whole, editable
        LineTooLong, // a line is longer than maxLineBytes
        TooLarge,    // the text is larger than maxEntryBytes
    };
    // A line ends at a CR or an LF, as the editor shows it.
    static Fit fit(std::string_view bytes);

    // What a read-only editor shows of `bytes`: its lines, each cut to shownLineBytes, up
    // to maxEntryBytes in all, never half a double-byte character.
    static std::string shownPart(std::string_view bytes);
};
