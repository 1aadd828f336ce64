#pragma once

#include <QColor>

// A colour as the settings file stores it: a number 0x00BBGGRR, red in the low byte.
class StoredColor {
public:
    // The high byte is not part of the colour: whatever it holds is left out.
    static QColor toColor(int stored);
    // The colour's red, green and blue; its alpha is not stored.
    static int fromColor(const QColor& color);
};
