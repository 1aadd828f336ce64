#include "editing/LineWrap.h"

#include "gui/QtText.h"

#include <QString>
#include <QTextBoundaryFinder>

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
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = bytes.size();
        // Only a line of more bytes than the limit can hold more characters than it.
        if (end - at > longestRun && hasLongRun(bytes.substr(at, end - at)))
            return QTextOption::WrapAnywhere;
        at = end + 1;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}
