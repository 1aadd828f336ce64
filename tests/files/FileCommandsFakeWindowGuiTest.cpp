// The file commands against a small stand-in for the window: what they show and tell,
// and the document's file state they keep themselves.
#include "gui/UiServices.h"
#include "support/FakeWindow.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

QString writeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
}

} // namespace

// Every path that reads or writes the document's file ends in the one step: the name,
// the state on disk (a later save over a file changed since asks first) and the title.
TEST(FileCommandsOnTheHost, EveryReadAndWriteEndsInShowDocument) {
    QTemporaryDir dir;
    FakeWindow w;
    const QString doc = writeFile(dir, "doc.txt", "A\r\na1\r\n\r\n");
    const QString other = writeFile(dir, "other.txt", "B\r\n");

    w.ui.openChoices = {doc};
    w.files.open();
    EXPECT_EQ(w.files.documentFile(), doc);
    EXPECT_EQ(w.doc.entryCount(), 1u);
    EXPECT_EQ(w.widget.windowTitle(), QStringLiteral("Folimar - doc.txt"));
    EXPECT_EQ(w.panels[1].text(), QStringLiteral("0 / 1"));
    EXPECT_EQ(w.steps, (std::vector<std::string>{"matches read", "history"}));

    // The file changed on disk: the save over it asks; No writes nothing.
    writeFile(dir, "doc.txt", "changed elsewhere\r\n");
    w.ui.answers = {UiServices::Answer::No};
    EXPECT_FALSE(w.files.saveDocument());
    ASSERT_EQ(w.ui.boxes.size(), 1u);
    EXPECT_TRUE(w.ui.boxes[0].text.contains(QStringLiteral("ほかで変更されています")));

    // Save as to another name records that file: saving there again asks nothing.
    w.steps.clear();
    w.ui.boxes.clear();
    w.ui.saveChoices = {other};
    w.ui.answers = {UiServices::Answer::Yes}; // replace the other file
    EXPECT_TRUE(w.files.saveDocumentAs());
    EXPECT_EQ(w.files.documentFile(), other);
    EXPECT_EQ(w.widget.windowTitle(), QStringLiteral("Folimar - ") + other);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"matches written"}));
    EXPECT_TRUE(w.files.mayOverwrite(other));
    EXPECT_TRUE(w.files.saveDocument());
    EXPECT_EQ(w.ui.boxes.size(), 1u); // only the replace question of save as
    EXPECT_EQ(w.ui.unexpected, 0);
}
