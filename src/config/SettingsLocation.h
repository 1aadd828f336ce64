#pragma once

#include <filesystem>
#include <string>

// The two settings files in their folder (ProgramPlace says which folder). The settings
// file is "Folimar.ini"; the history lives in a file named after the executable, with
// its extension replaced by ".ini": the same file while the executable keeps the
// program's name in any letter case (Folimar, folimar as installed, FOLIMAR.EXE).
struct SettingsLocation {
    std::filesystem::path settingsFile;
    std::filesystem::path historyFile;

    static SettingsLocation inFolder(const std::filesystem::path& folder,
                                     const std::string& executableName = "Folimar");
};
