#include "gui/Appearance.h"

#include "gui/QtFontFallback.h"

#include <QFontInfo>

Appearance::Font Appearance::Font::of(const QFont& font) {
    // A font set in pixels (the design font) has no point size of its own.
    const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    return {font.family(), points, FontSettings::Style{font.bold(), font.italic()}};
}

QFont Appearance::Font::over(QFont font) const {
    if (family) {
        font.setFamily(*family);
        font = QtFontFallback::withFallback(font);
    }
    if (pointSize)
        font.setPointSize(*pointSize);
    if (style) {
        font.setBold(style->bold);
        font.setItalic(style->italic);
    }
    return font;
}
