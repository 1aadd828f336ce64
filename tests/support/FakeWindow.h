#pragma once

#include "config/StartGeometry.h"
#include "document/MemoDocument.h"
#include "files/FileCommands.h"
#include "gui/Appearance.h"
#include "gui/MainFmOptions.h"
#include "gui/MainWindowInterface.h"
#include "gui/ProgramChange.h"
#include "support/FakeUiServices.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A small stand-in for the main window, for a command class whose flow the whole window
// adds nothing to. Records what the commands asked for; the file steps go to real file
// commands.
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
    QAbstractItemView* titleList() override { return &list; }
    void selectEntry(int index) override { steps.push_back("select " + std::to_string(index)); }
    ProgramChange::Depth& programChanges() override { return changes; }
    void runGuarded(const std::function<void()>& step) override { step(); }
    // The settings: not asked for by these commands.
    void applyAppearance(const Appearance&) override {}
    StartGeometry shownGeometry() const override { return {}; }

    QWidget widget;
    mutable QLabel panel;
    QPlainTextEdit browse;
    QPlainTextEdit add;
    QListView list;
    ProgramChange::Depth changes;
    FakeUiServices ui;
    MainFmOptions opts;
    MemoDocument doc;
    Mode currentMode = Mode::Browse;
    UiServices::FileDialogState openState;
    UiServices::FileDialogState saveState;
    std::vector<std::string> steps;
    FileCommands files;
};
