#pragma once

#include "document/MemoDocument.h"
#include "editing/EntryCommands.h"
#include "editing/TitleListModel.h"
#include "files/FileCommands.h"
#include "gui/MainFmOptions.h"
#include "gui/WindowHost.h"
#include "support/FakeUiServices.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

// A small stand-in for the main window, for command classes whose flow the whole window
// adds nothing to: bare controls under a real host, with the real entry and file
// commands over them. Records what the file commands told the window.
class FakeWindow {
public:
    FakeWindow() : host(widget, ui, opts, doc), entries(host), files(host, entries) {
        list.setModel(&model);
        host.setControls({&list, &browse, &add, {&panels[0], &panels[1], &panels[2], &panels[3]}});
        entries.attachEditors();
        files.setNotices({[this] { steps.push_back("history"); },
                          [this](WindowHost::Shown shown) {
                              steps.push_back(shown == WindowHost::Shown::Read ? "matches read"
                                                                               : "matches written");
                          }});
    }

    QWidget widget;
    std::array<QLabel, 4> panels;
    QPlainTextEdit browse;
    QPlainTextEdit add;
    QListView list;
    FakeUiServices ui;
    MainFmOptions opts;
    MemoDocument doc;
    TitleListModel model{doc};
    WindowHost host;
    EntryCommands entries;
    FileCommands files;
    std::vector<std::string> steps;
};
