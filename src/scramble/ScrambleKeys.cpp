/*
 * Reads the two scramble keys from the settings file and checks them. load takes each key as
 * stored, or the built-in default when it is missing. Callers then test each key with
 * isUsableFileKey or isUsablePassKey where it is used.
 */
#include "scramble/ScrambleKeys.h"

#include "config/SettingsKeys.h"
#include "platform/IniFile.h"

namespace {

namespace Keys = SettingsKeys::Option;

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isThreeLetters(std::string_view key) {
    return key.size() == 3 && isAsciiLetter(key[0]) && isAsciiLetter(key[1]) &&
           isAsciiLetter(key[2]);
}

} // namespace

bool ScrambleKeys::isUsablePassKey(std::string_view key) {
    return isThreeLetters(key);
}

bool ScrambleKeys::isUsableFileKey(std::string_view key) {
    if (!isThreeLetters(key))
        return false;
    for (char c : key) {
        // Masking with 0x1F makes either case compare alike: 'g' (0x67) and 'G' (0x47) both give
        // 7.
        switch (c & 0x1F) {
        case 'G' & 0x1F:
        case 'P' & 0x1F:
        case 'W' & 0x1F:
            return false;
        default:
            break;
        }
    }
    return true;
}

ScrambleKeys ScrambleKeys::load(const std::filesystem::path& settingsFile) {
    const IniFile settings(settingsFile);
    ScrambleKeys keys;
    keys.fileKey = settings.readString(Keys::section, Keys::fileKey, fileKeyDefault);
    keys.passKey = settings.readString(Keys::section, Keys::passKey, passKeyDefault);
    return keys;
}
