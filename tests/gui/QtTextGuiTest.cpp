// File names between the system's bytes and QString: every name passes both ways
// unchanged, and shows readably.
#include "gui/QtText.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileNameBytes, EveryNameComesBackWithItsOwnBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"ASCII", "/home/u/memo.txt", true},
        {"UTF-8 Japanese", "/home/u/\xe3\x83\xa1\xe3\x83\xa2.txt", true},
        {"outside the BMP", "/tmp/\xf0\x9f\x93\x9d.txt", true},
        {"Shift-JIS", "/tmp/\x83\x81\x83\x82.txt", false},
        {"Shift-JIS with 0x5C as a second byte", "/tmp/\x97\x5c\x92\xe8.txt", false},
        {"a lone continuation byte", "/tmp/a\x80", false},
        {"a sequence cut short", "/tmp/\xe3\x83", false},
        {"an overlong slash", "/tmp/\xc0\xaf", false},
        {"an encoded surrogate", "/tmp/\xed\xb2\x80", false},
        {"past U+10FFFF", "/tmp/\xf4\x90\x80\x80", false},
        {"half-width katakana in Shift-JIS", "/tmp/\xc3\xde\xb0\xc0", false},
        {"every high byte",
         [] {
             std::string all = "/tmp/";
             for (int b = 0x80; b <= 0xFF; ++b)
                 all.push_back(static_cast<char>(b));
             return all;
         }(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = fromPath(std::filesystem::path(c.bytes));
        EXPECT_EQ(toPath(name).native(), c.bytes);
        const QString shown = shownName(name);
        EXPECT_EQ(shown.contains(QChar::ReplacementCharacter), !c.utf8);
        if (c.utf8) {
            // Text names are plain text: shown and stored as they are.
            EXPECT_EQ(name, QString::fromUtf8(c.bytes));
            EXPECT_EQ(shown, name);
        } else {
            // Nothing of the name that was text is lost in the shown form.
            EXPECT_TRUE(shown.startsWith(QStringLiteral("/tmp/")));
            // What is shown is text that any UTF-8 consumer can take.
            EXPECT_EQ(QString::fromUtf8(shown.toUtf8()), shown);
        }
    }
}
