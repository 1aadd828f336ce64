#pragma once

#include "gui/Appearance.h"

#include <QString>
#include <functional>
#include <optional>

class IniFile;
class TSetFm;
class WindowHost;
struct StartGeometry;

// The settings file read at start-up, the geometry kept at close, and the settings
// dialog. What they give the window is one Appearance, which the window applies.
class SettingsCommands {
public:
    explicit SettingsCommands(WindowHost& window);

    // What the settings file gives the window at start-up.
    Appearance load() const;
    // Writes the window's position and size and the list's width.
    void saveGeometry(const StartGeometry& shown) const;
    // The dialog is made after the window; this gives it, made if it is not yet.
    void setDialog(std::function<TSetFm*()> dialog) { m_dialog = std::move(dialog); }
    // The appearance chosen with OK; nothing when the dialog was cancelled.
    std::optional<Appearance> showDialog(const QString& documentName);

    static Appearance startAppearance(const IniFile& settings);

private:
    WindowHost& m_window;
    std::function<TSetFm*()> m_dialog;
};
