#include "editing/LineWrap.h"

#include "gui/QtText.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <cstring>

namespace {

// Whether the line holds a run longer than the limit between two places where a line
// may break, by the same rules the text layout follows.
bool hasLongRun(std::string_view line) {
    const QString text = fromCp932(line);
    if (static_cast<std::size_t>(text.size()) <= LineWrap::longestRun)
        return false;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype last = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (static_cast<std::size_t>(at - last) > LineWrap::longestRun)
            return true;
        last = at;
    }
    return static_cast<std::size_t>(text.size() - last) > LineWrap::longestRun;
}

} // namespace

QTextOption::WrapMode LineWrap::modeFor(std::string_view bytes) {
    // memchr, not find_first_of: this runs over a whole entry, which may be megabytes,
    // while the window waits.
    const char* const begin = bytes.data();
    const char* const last = begin + bytes.size();
    for (const char* at = begin; at < last;) {
        const auto left = static_cast<std::size_t>(last - at);
        const void* cr = std::memchr(at, '\r', left);
        const char* end = cr ? static_cast<const char*>(cr) : last;
        if (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(end - at)))
            end = static_cast<const char*>(lf);
        // Only a line of more bytes than the limit can hold more characters than it.
        const auto length = static_cast<std::size_t>(end - at);
        if (length > longestRun &&
            hasLongRun(bytes.substr(static_cast<std::size_t>(at - begin), length)))
            return QTextOption::WrapAnywhere;
        at = end + 1;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}
