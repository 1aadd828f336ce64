#pragma once

#include <filesystem>
#include <functional>
#include <string>

// The one rule for how often a refused write of a settings file is told. A write the
// user asked for (the settings dialog's OK, the password) raises its failure every
// time, as IniFile does, and the command ends there. A write the user did not ask for
// (the recent-files list kept at every opening of the File menu, the window's geometry
// at close) goes through here: its failure, whatever it is (a file that cannot be read,
// a full disk, a refused write), is told at most once a run for each file, or the
// File menu would say it at every opening.
class UnaskedWrite {
public:
    // Runs `write`, which writes `file`; returns whether it went through. When it failed
    // (raised any error) and nothing was told of this file yet in this run, `tell` gets
    // the error's message.
    static bool run(const std::filesystem::path& file, const std::function<void()>& write,
                    const std::function<void(const std::string& message)>& tell);
};
