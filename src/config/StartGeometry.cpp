/*
 * Turns a StartStyle text into the geometry the window starts with, or nullopt for a text naming
 * no start option.
 */
#include "config/StartGeometry.h"

#include "config/SettingsKeys.h"

namespace Form = SettingsKeys::Form;

std::optional<StartGeometry> StartGeometry::forStartStyle(const IniFile& settings,
                                                          std::string_view startStyle) {
    StartGeometry g;
    // Option3 reads nothing from the file: default size and split, placed at 0,0.
    if (startStyle == Form::startOption3) {
        g.height = Form::heightDefault;
        g.width = Form::widthDefault;
        g.top = 0;
        g.left = 0;
        g.splitWidth = Form::splitWidthDefault;
        return g;
    }
    const bool stored = startStyle == Form::startOption1;
    // Any other text, a different letter case included, is refused rather than taken as a default.
    if (!stored && startStyle != Form::startOption2)
        return std::nullopt;
    g.height = settings.readInteger(Form::section, Form::height, Form::heightDefault);
    g.width = settings.readInteger(Form::section, Form::width, Form::widthDefault);
    // Option2 leaves top and left unset, so placeWindow centres the window on the screen.
    if (stored) {
        g.top = settings.readInteger(Form::section, Form::top, Form::topDefault);
        g.left = settings.readInteger(Form::section, Form::left, Form::leftDefault);
    }
    g.splitWidth = settings.readInteger(Form::section, Form::splitWidth, Form::splitWidthDefault);
    return g;
}
