#pragma once

#include <QFont>
#include <QString>

// Fonts named in the settings file that this system does not have (the Windows fonts of
// the defaults): the name stays the font's first family, so it is written back as it
// was, and a Japanese monospaced font of this system stands behind it.
class QtFontFallback {
public:
    // The font with a Japanese fallback family behind its own when its own is missing.
    static QFont withFallback(QFont font);

    // The Japanese monospaced font of this system: Noto Sans Mono CJK JP, IPAGothic,
    // else what the system's font configuration gives for monospace in Japanese.
    static QString japaneseMonospace();

    // The family the font is really drawn with.
    static QString familyInUse(const QFont& font);
};
