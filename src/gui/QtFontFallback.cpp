#include "gui/QtFontFallback.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

namespace {

#ifndef _WIN32
// The family fontconfig matches for a pattern such as "monospace:lang=ja", as the
// system's configuration decides it; empty when there is none.
QString matchedFamily(const char* pattern) {
    QString family;
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!request)
        return family;
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, request, &result)) {
        FcChar8* name = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            family = QString::fromUtf8(reinterpret_cast<const char*>(name));
        FcPatternDestroy(match);
    }
    FcPatternDestroy(request);
    return family;
}
#endif

QString findJapaneseMonospace() {
    for (const char* family : {"Noto Sans Mono CJK JP", "IPAGothic"})
        if (QFontDatabase::hasFamily(QString::fromLatin1(family)))
            return QString::fromLatin1(family);
#ifdef _WIN32
    // Every Japanese Windows has it.
    return QStringLiteral("MS Gothic");
#else
    // QFontDatabase can say whether a family exists, but not which font the system
    // takes for monospace in Japanese: fontconfig can.
    return matchedFamily("monospace:lang=ja");
#endif
}

} // namespace

QString QtFontFallback::japaneseMonospace() {
    // Fonts are not installed while the program runs; one look is enough.
    static const QString family = findJapaneseMonospace();
    return family;
}

QFont QtFontFallback::withFallback(QFont font) {
    const QString family = font.family();
    if (family.isEmpty() || QFontDatabase::hasFamily(family))
        return font;
    const QString fallback = japaneseMonospace();
    if (!fallback.isEmpty() && fallback != family)
        font.setFamilies({family, fallback});
    return font;
}

QString QtFontFallback::familyInUse(const QFont& font) {
    return QFontInfo(font).family();
}
