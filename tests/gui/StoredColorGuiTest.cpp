// Colours as the settings file stores them: 0x00BBGGRR, red in the low byte.
#include "gui/StoredColor.h"

#include <QColor>
#include <gtest/gtest.h>

#include <climits>

TEST(StoredColor, ReadsRedFromTheLowByteAndIgnoresTheHighByte) {
    struct Case {
        int stored;
        QColor color;
    };
    const Case cases[] = {
        {0, QColor(0, 0, 0)},
        {14286847, QColor(255, 255, 217)}, // the pale yellow of the defaults, 0x00D9FFFF
        {0x0000FF, QColor(255, 0, 0)},
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
        // What another program may have written there: a high byte (a system colour
        // index, a negative number) does not reach the colour.
        {static_cast<int>(0x80000005u), QColor(5, 0, 0)},
        {0x01ABCDEF, QColor(0xEF, 0xCD, 0xAB)},
        {-1, QColor(255, 255, 255)},
        {INT_MIN, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(StoredColor::toColor(c.stored), c.color);
        EXPECT_EQ(StoredColor::fromColor(c.color), c.stored & 0xFFFFFF);
    }
}

TEST(StoredColor, WritesOnlyRedGreenAndBlue) {
    struct Case {
        const char* what;
        QColor color;
        int stored;
    };
    const Case cases[] = {
        {"translucent", QColor(1, 2, 3, 4), 0x030201},
        {"given as hue", QColor::fromHsv(0, 255, 255), 0x0000FF},
        {"given as CMYK", QColor::fromCmyk(0, 0, 255, 0), 0x00FFFF},
        {"invalid", QColor(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StoredColor::fromColor(c.color), c.stored);
    }
}
