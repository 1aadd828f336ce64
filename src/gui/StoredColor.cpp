/*
 * Packs and unpacks the settings file's 0x00BBGGRR colour number: 0x00336699 reads as red 0x99,
 * green 0x66 and blue 0x33.
 */
#include "gui/StoredColor.h"

QColor StoredColor::toColor(int stored) {
    const auto value = static_cast<unsigned>(stored);
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

int StoredColor::fromColor(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
