#pragma once

#include "platform/FileIo.h"
#include "recovery/JournalFormat.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class MemoDocument;
class QPlainTextEdit;
class QWidget;
class UiServices;

// What the recovery commands ask of the main window.
class RecoveryHost {
public:
    virtual ~RecoveryHost() = default;
    virtual QWidget* window() = 0;
    virtual UiServices& ui() = 0;
    virtual MemoDocument& document() = 0;
    // The document's file, empty when it has none, and its stamp as last read or written.
    virtual QString fileName() const = 0;
    virtual std::optional<FileStamp> diskStamp() const = 0;
    // The text typed in add mode and not stored, as bytes, and its editor.
    virtual const std::string& addEditorBytes() const = 0;
    virtual QPlainTextEdit* addEditor() = 0;
    // Scrambles with the file key, for the journal of a scrambled file.
    virtual JournalFormat::Scrambler scrambler() const = 0;
    // Runs a change of the entry list, as the window's own commands do.
    virtual void changeEntries(const std::function<void()>& change) = 0;
    // The document becomes a new one without a file, as New makes it.
    virtual void startNewDocument() = 0;
    // The recovered state is shown: the add editor gets `addText`, and the list, the
    // status bar, the title and the mode follow the document.
    virtual void showRecovered(std::string addText) = 0;
};
