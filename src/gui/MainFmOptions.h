#pragma once

#include <QSize>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>

class StartupRead;

// What the creator of the main window hands it.
struct MainFmOptions {
    QStringList arguments;                // command-line arguments, program name excluded
    std::filesystem::path settingsFile;   // rule A: every setting but the history
    std::filesystem::path historyFile;    // rule B: the history
    std::filesystem::path helpNote;       // Help.flm, as the help message names it
    std::optional<QSize> screenSize;      // tests fix the primary screen's size
    std::filesystem::path recoveryFolder; // the recovery journals; empty: the usual place
    // The first argument's file, already being read (null: none); the window's start-up
    // open takes that read while the file is unchanged.
    std::shared_ptr<StartupRead> startupRead;
};
