#pragma once

#include "document/ByteText.h"

// One entry of a memo document: its title (the first line as it was when the entry
// was built) and its whole text. Both are code page 932 bytes; as read they stand where
// the file's bytes are, and the body gets bytes of its own when it is first edited.
struct TData {
    ByteText Title;
    ByteText Body;
};
