#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Where the two settings files lie. The settings file is "Folimar.ini" in the
// executable's folder; the history lives in a file named after the executable, with
// its extension replaced by ".ini" (the same file while the executable is called
// Folimar). Where the executable's folder is not writable (a system-wide install),
// both move to $XDG_CONFIG_HOME/Folimar/ (default ~/.config/Folimar/) with the same
// names.
struct SettingsLocation {
    std::filesystem::path settingsFile;
    std::filesystem::path historyFile;

    // The files for a running executable. When the fallback folder is chosen it is
    // created here (a failure shows later, as the refused write of a setting).
    static SettingsLocation forExecutable(const std::filesystem::path& executable);

    // The files in a given folder, for an executable of the given file name; used by
    // tests and whoever chooses the folder itself.
    static SettingsLocation inFolder(const std::filesystem::path& folder,
                                     const std::string& executableName = "Folimar");

    // $XDG_CONFIG_HOME/Folimar, or ~/.config/Folimar when that is unset or not absolute.
    static std::filesystem::path fallbackFolder();

    // Test seam: replaces the writability check of the executable's folder (root passes
    // every permission check). An empty function restores the real check.
    static void setWritableCheckForTesting(
        std::function<bool(const std::filesystem::path& folder)> check);
};
