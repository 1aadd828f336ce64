#pragma once

#include "platform/IniFile.h"

#include <optional>
#include <string_view>

// The window geometry a start option asks for: the stored one ("Option1"), the stored
// size centred on the screen ("Option2") or a fixed one at the screen's corner
// ("Option3"). Start-up and the settings dialog read it with the same keys and defaults.
struct StartGeometry {
    int height = 0;
    int width = 0;
    // Missing when the window is centred: the position follows from the size the
    // window really took, which only the window knows.
    std::optional<int> top;
    std::optional<int> left;
    int splitWidth = 0; // width of the title list

    // nullopt for a start option that is none of the three: the window keeps its
    // geometry. "Option3" reads no key.
    static std::optional<StartGeometry> forStartStyle(const IniFile& settings,
                                                      std::string_view startStyle);

    // Half the free space, truncated toward zero (negative when the window is larger).
    static constexpr int centred(int screenExtent, int windowExtent) {
        return (screenExtent - windowExtent) / 2;
    }
};
