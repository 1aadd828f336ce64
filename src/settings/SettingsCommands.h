#pragma once

#include "gui/MainWindowInterface.h"

class IniFile;
class TSetFm;
struct Appearance;

// The settings file applied at start-up, the geometry kept at close, and the settings
// dialog, whose OK applies what it chose.
class SettingsCommands {
public:
    explicit SettingsCommands(MainWindowInterface& window);

    // Reads the settings file and applies it to the window.
    void load();
    // Writes the window's position and size and the list's width.
    void saveGeometry();
    // The dialog is created after the window.
    void setDialog(TSetFm* dialog) { m_dialog = dialog; }
    void showDialog();

    // What the settings file gives the window at start-up.
    static Appearance startAppearance(const IniFile& settings);

private:
    MainWindowInterface& m_window;
    TSetFm* m_dialog = nullptr;
};
