/*
 * Converts QString to and from code page 932 bytes by handing its UTF-16 units directly to
 * ShiftJis. It also converts file names to and from paths, using wide strings on Windows and Qt's
 * local file name encoding elsewhere.
 */
#include "platform/QtText.h"

#include "platform/ShiftJis.h"

#include <QFile>

QString fromCp932(std::string_view bytes) {
    const std::u16string text = ShiftJis::decode(bytes);
    // QChar and char16_t are both 16-bit units, so the buffer is reinterpreted without conversion.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string toCp932(const QString& text) {
    return ShiftJis::encode(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                            static_cast<std::size_t>(text.size())));
}

// A character that code page 932 cannot hold comes back as "?" after this round trip.
QString asStored(const QString& text) { return fromCp932(toCp932(text)); }

std::filesystem::path toPath(const QString& fileName) {
#ifdef _WIN32
    return std::filesystem::path(fileName.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
#endif
}

QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}
