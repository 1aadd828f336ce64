/*
 * Converts text at the program's edges: code page 932 bytes to and from QString through ShiftJis,
 * quoted titles, and file names to and from std::filesystem::path. On Windows a path is copied as
 * UTF-16. Elsewhere fromPath decodes UTF-8 with validSequence and escapes every byte that is not
 * valid; toPath encodes with appendUtf8 and turns escapes back into bytes. shownName, fileNamePart
 * and fullPath build on these for display and lookup.
 */
#include "gui/QtText.h"

#include "platform/ShiftJis.h"
#include "platform/ShiftJisBytes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

QString fromCp932(std::string_view bytes) {
    // QChar and char16_t are both 16-bit UTF-16 units, so the decoded buffer is reinterpreted
    // without conversion.
    const std::u16string text = ShiftJis::decode(bytes);
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::string toCp932(const QString& text) {
    return ShiftJis::encode(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<std::size_t>(text.size())));
}

QString quotedTitle(std::string_view title) {
    // The ellipsis depends on bytes alone: a 50-byte title shows its whole characters within the
    // first 40 bytes and then "・・・".
    const std::string_view shown = ShiftJisBytes::prefix(title, 40);
    return QStringLiteral("「") + fromCp932(shown) +
           (shown.size() < title.size() ? QStringLiteral("・・・") : QString()) +
           QStringLiteral("」");
}

#ifdef _WIN32

// Names are UTF-16 on Windows, as QString is: any name the system allows passes both
// ways as it is, and nothing needs escaping.
std::filesystem::path toPath(const QString& fileName) {
    return std::filesystem::path(fileName.toStdWString());
}

QString fromPath(const std::filesystem::path& path) {
    return QString::fromStdWString(path.native());
}

#else

namespace {

// The escape of a byte that is not part of valid UTF-8 (never below 0x80).
constexpr char16_t kEscapeBase = 0xDC00;
// toPath subtracts kEscapeBase, so U+DC80 gives byte 0x80 and U+DCFF gives byte 0xFF.
constexpr char16_t kFirstEscape = 0xDC80;
constexpr char16_t kLastEscape = 0xDCFF;

// The length of the valid UTF-8 sequence at `at` (surrogates, overlong forms and code
// points past U+10FFFF are not valid), or 0; `cp` receives its code point.
std::size_t validSequence(std::string_view bytes, std::size_t at, char32_t& cp) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length;
    char32_t min;
    // C0 and C1 are refused because they could only begin overlong two-byte forms; F5 and above
    // would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the name is invalid, so each of its bytes is escaped
    // alone.
    if (bytes.size() - at < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below min 0x800, so it is overlong; ED A0 80 gives 0xD800, a
    // surrogate. Both return 0.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// Encodes by range in one to four bytes; U+3042 gives E3 81 82. Callers never pass a surrogate.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::filesystem::path toPath(const QString& fileName) {
    std::string bytes;
    // Three bytes per unit covers the worst case: one BMP unit takes at most 3 bytes, and a pair
    // of units takes 4.
    bytes.reserve(static_cast<std::size_t>(fileName.size()) * 3);
    const qsizetype size = fileName.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = fileName[i].unicode();
        // A high surrogate followed by a low one is one character; a high one at the end, or
        // before anything else, goes to the later branches.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && fileName[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, fileName[i + 1].unicode()));
            ++i;
        } else if (unit >= kFirstEscape && unit <= kLastEscape) {
            // This undoes fromPath's escape: U+DC82 gives byte 0x82.
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            // No byte of any name decodes to this; it names nothing but itself.
            appendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return std::filesystem::path(std::move(bytes));
}

QString fromPath(const std::filesystem::path& path) {
    const std::string_view bytes = path.native();
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t cp = 0;
        // ASCII maps straight across; a valid sequence gives one unit or a surrogate pair. Any
        // other byte is escaped alone, so bytes 0x82 0xA0 become U+DC82 U+DCA0.
        if (byte < 0x80) {
            text.append(QChar(static_cast<char16_t>(byte)));
            ++i;
        } else if (const std::size_t length = validSequence(bytes, i, cp)) {
            if (QChar::requiresSurrogates(cp)) {
                text.append(QChar(QChar::highSurrogate(cp)));
                text.append(QChar(QChar::lowSurrogate(cp)));
            } else {
                text.append(QChar(static_cast<char16_t>(cp)));
            }
            i += length;
        } else {
            text.append(QChar(static_cast<char16_t>(kEscapeBase + byte)));
            ++i;
        }
    }
    return text;
}

#endif

// Pairs are kept, and every lone surrogate, escape or not, becomes U+FFFD, so the escaped byte
// U+DC82 shows as the replacement character.
QString shownName(const QString& fileName) {
    QString shown = fileName;
    const qsizetype size = shown.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < size && shown[i + 1].isLowSurrogate())
            ++i;
        else if (shown[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString fileNamePart(const QString& path) {
#ifdef _WIN32
    // On Windows a drive colon also separates: "C:file.txt" gives "file.txt".
    const qsizetype cut =
        std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')),
                  path.lastIndexOf(QLatin1Char(':'))});
#else
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#endif
    // With no separator, lastIndexOf gives -1, and -1 + 1 = 0 keeps the whole string.
    return path.mid(cut + 1);
}

QString fullPath(const QString& fileName) {
    if (fileName.isEmpty())
        return fileName;
    std::error_code error;
    // absolute joins the name to the working folder without resolving anything; if it fails, the
    // name is returned as given.
    const std::filesystem::path full = std::filesystem::absolute(toPath(fileName), error);
    return error ? fileName : fromPath(full);
}
