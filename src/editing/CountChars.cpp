#include "editing/CountChars.h"

#include "platform/ShiftJis.h"

#include <string>

std::size_t CountChars(std::string_view text) {
    // One pass: drop every run of CRs that stands directly before an LF.
    std::string folded;
    folded.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r') {
            std::size_t run = i;
            while (run < text.size() && text[run] == '\r')
                ++run;
            if (run < text.size() && text[run] == '\n') {
                i = run;
                continue;
            }
            folded.append(text.substr(i, run - i));
            i = run;
            continue;
        }
        folded.push_back(text[i]);
        ++i;
    }
    std::size_t begin = 0;
    std::size_t end = folded.size();
    while (begin < end && static_cast<unsigned char>(folded[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(folded[end - 1]) <= 0x20)
        --end;
    return ShiftJis::decode(std::string_view(folded).substr(begin, end - begin)).size();
}
