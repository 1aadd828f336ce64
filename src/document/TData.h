#pragma once

#include <string>

// One entry of a memo document: its title (the first line as it was when the entry
// was built) and its whole text. Both are code page 932 bytes.
struct TData {
    std::string Title;
    std::string Body;
};
