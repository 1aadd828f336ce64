#pragma once

#include "config/SettingsLocation.h"

#include <filesystem>

// Where the running program stands, and so where its settings and its help note lie.
// Run from a folder of its own (its build folder, or an unpacked portable folder: the
// program with Help.flm beside it) it keeps everything beside itself. Installed (in the
// install's bin folder, or anywhere without Help.flm beside it) it never writes into
// its own folder: the settings go to the user's configuration folder, whoever runs it.
// The decision follows the install and never the folder's permissions, which root
// passes and which say nothing about whether the folder is the program's own.
class ProgramPlace {
public:
    // Where an install of this build puts the program and Help.flm (absolute paths;
    // empty when unknown).
    struct InstallDirs {
        std::filesystem::path binDir;
        std::filesystem::path dataDir;
    };

    ProgramPlace(std::filesystem::path executable, InstallDirs install);

    bool installed() const { return m_installed; }
    // The settings files (rules A and B). Installed, the user's folder is created here
    // (mode 0700) when missing; a failure shows later, as the refused write of a setting.
    SettingsLocation settings() const;
    // Help.flm: beside the program, or in the install's data folder.
    std::filesystem::path helpNote() const;

    // $XDG_CONFIG_HOME/Folimar, or ~/.config/Folimar when that is unset or not absolute
    // (%APPDATA%\Folimar on Windows).
    static std::filesystem::path userFolder();

private:
    std::filesystem::path m_executable;
    std::filesystem::path m_folder;
    InstallDirs m_install;
    bool m_installed = false;
};
