/*
 * Copies the text and applies a prepared ScrambleKey in place over the copy.
 */
#include "scramble/Scramble.h"

#include "scramble/ScrambleKey.h"

std::string Scramble(std::string_view text, std::string_view key) {
    const ScrambleKey prepared(key);
    std::string result(text);
    prepared.apply(result.data(), result.size(), result.data());
    return result;
}
