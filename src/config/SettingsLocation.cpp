/*
 * Builds the paths of the settings file and the history file inside one folder, the history file
 * following the executable's name.
 */
#include "config/SettingsLocation.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view programName = "Folimar";
constexpr const char* settingsFileName = "Folimar.ini";

bool isProgramName(const std::string& stem) {
    // Compares whole stems without regard to letter case; stems of differing length never match,
    // so "folimar2" gets its own history file.
    return std::equal(stem.begin(), stem.end(), programName.begin(), programName.end(),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

SettingsLocation SettingsLocation::inFolder(const fs::path& folder,
                                            const std::string& executableName) {
    SettingsLocation location;
    location.settingsFile = folder / settingsFileName;
    const fs::path executable(executableName);
    // Stem "FOLIMAR" of "FOLIMAR.EXE" shares Folimar.ini; "notes.exe" gives notes.ini in the same
    // folder.
    location.historyFile = isProgramName(executable.stem().string())
                               ? location.settingsFile
                               : folder / fs::path(executable).replace_extension(".ini");
    return location;
}
