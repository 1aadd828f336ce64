// The file commands against a small stand-in for the window: what they ask of it, and
// the document's file state they keep themselves.
#include "document/MemoDocument.h"
#include "files/FileCommands.h"
#include "gui/Appearance.h"
#include "gui/MainFmOptions.h"
#include "gui/MainWindowInterface.h"
#include "support/FakeUiServices.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Records what the commands asked for; the file steps go to the commands under test.
class FakeWindow : public MainWindowInterface {
public:
    FakeWindow() : files(*this) {}

    QWidget* dialogParent() override { return &widget; }
    UiServices& uiServices() override { return ui; }
    const MainFmOptions& options() const override { return opts; }
    MemoDocument& document() override { return doc; }
    Mode mode() const override { return currentMode; }
    void setMode(Mode mode) override { currentMode = mode; }
    int selectedIndex() const override { return -1; }
    void changeEntries(const std::function<void()>& change) override { change(); }
    QPlainTextEdit* browseEditor() override { return &browse; }
    QPlainTextEdit* addEditor() override { return &add; }
    void clearBrowseEditor() override {}
    void clearAddEditor() override {}
    QLabel* statusPanel(int) const override { return &panel; }
    void setStatusText(int, const QString&) override {}
    void showEntryCount() override { steps.push_back("count"); }
    void showFileTitle(Title title) override {
        steps.push_back(title == Title::NameFirst ? "name title" : "path title");
    }
    void showPlainTitle() override { steps.push_back("plain title"); }
    bool typedButNotStored() const override { return false; }
    void storeTypedText() override {}
    void startAdding() override { steps.push_back("add mode"); }
    void cancelAdding() override {}
    void updateHistory() override { steps.push_back("history"); }
    void saveGeometry() override {}
    QString fileName() const override { return files.fileName(); }
    bool askUnsavedChanges() override { return files.askUnsavedChanges(); }
    void showDocument(const QString& name, std::optional<FileStamp> stamp, Shown shown,
                      std::optional<Title> title) override {
        files.showDocument(name, stamp, shown, title);
    }
    void failedSave(const QString& name, const IoError& failure) override {
        files.failedSave(name, failure);
    }
    std::optional<QString> chooseSaveName(UiServices::FileDialogState& dialog) override {
        return files.chooseSaveName(dialog);
    }
    bool mayOverwrite(const QString& name) override { return files.mayOverwrite(name); }
    UiServices::FileDialogState& openDialog() override { return openState; }
    UiServices::FileDialogState& saveDialog() override { return saveState; }
    void documentMatchesFile(Shown) override {}

    // The settings: not asked for by the file commands.
    void applyAppearance(const Appearance&) override {}
    StartGeometry shownGeometry() const override { return {}; }

    QWidget widget;
    mutable QLabel panel;
    QPlainTextEdit browse;
    QPlainTextEdit add;
    FakeUiServices ui;
    MainFmOptions opts;
    MemoDocument doc;
    Mode currentMode = Mode::Browse;
    UiServices::FileDialogState openState;
    UiServices::FileDialogState saveState;
    std::vector<std::string> steps;
    FileCommands files;
};

QString writeFile(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    return path;
}

} // namespace

// Every path that reads or writes the document's file ends in the one step: the name,
// the state on disk (a later save over a file changed since asks first) and the title.
TEST(FileCommandsOverTheInterface, EveryReadAndWriteEndsInShowDocument) {
    QTemporaryDir dir;
    FakeWindow w;
    const QString doc = writeFile(dir, "doc.txt", "A\r\na1\r\n\r\n");
    const QString other = writeFile(dir, "other.txt", "B\r\n");

    w.ui.openChoices = {doc};
    w.files.open();
    EXPECT_EQ(w.files.fileName(), doc);
    EXPECT_EQ(w.doc.entryCount(), 1u);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"count", "name title", "count", "history"}));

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
    EXPECT_EQ(w.files.fileName(), other);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"path title"}));
    EXPECT_TRUE(w.files.mayOverwrite(other));
    EXPECT_TRUE(w.files.saveDocument());
    EXPECT_EQ(w.ui.boxes.size(), 1u); // only the replace question of save as
    EXPECT_EQ(w.ui.unexpected, 0);
}
