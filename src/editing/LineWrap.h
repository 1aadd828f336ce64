#pragma once

#include <QTextOption>

#include <cstddef>
#include <string_view>

// How an editor wraps a text at its right edge. At word boundaries, falling back to
// anywhere for a word wider than the editor, as a note editor does; but Qt looks for the
// end of such a word again for every display line it fills, which grows with the square
// of the word's length (a megabyte of "x" took minutes). A text with a run longer than
// longestRun characters without a place to break is therefore wrapped anywhere, which
// costs the same for every length.
class LineWrap {
public:
    static constexpr std::size_t longestRun = 4000;

    // The wrap for code page 932 `bytes` (line ends CR, LF or both).
    static QTextOption::WrapMode modeFor(std::string_view bytes);
};
