#pragma once

#include "config/FontSettings.h"
#include "config/StartGeometry.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

// What the settings give the main window: read from the settings file at start-up or
// chosen in the settings dialog, and applied by the window in one step. A part left
// empty leaves the window as it is.
struct Appearance {
    // A font by its parts; a missing part leaves that part of the window's font alone.
    struct Font {
        std::optional<QString> family; // drawn with a stand-in where the system lacks it
        std::optional<int> pointSize;
        std::optional<FontSettings::Style> style;

        // Every part of a font as it is drawn (its size in points also where it was
        // set in pixels).
        static Font of(const QFont& font);
        // `font` with the parts that are there.
        QFont over(QFont font) const;
    };
    struct Colors {
        QColor text;
        QColor back;
    };

    Font listFont;
    Font memoFont; // the browse and add editors
    std::optional<Colors> listColors;
    std::optional<Colors> memoColors;
    // Start-up gives the hidden editor the editors' colours too; the dialog does not.
    bool hiddenEditorTakesMemoColors = false;
    // Where the window goes; the position missing: centred on the screen.
    std::optional<StartGeometry> geometry;
    std::optional<bool> hiraganaOnFocus; // the editors' input method
    std::optional<bool> flatButtons;
    std::optional<QString> dialogFolder; // where the open and save dialogs start
    // The title option that later titles follow (only start-up reads it).
    std::optional<QString> barTitleMode;
    std::optional<QString> title; // the window's caption from now on
};
