#pragma once

#include "recovery/JournalWriter.h"

#include <QObject>
#include <QTimer>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class EntryCommands;
class FileCommands;
class WindowHost;

// The recovery journal of the main window's document: everything changed since the
// document last matched its file (edits, stores, deletes, text typed in add mode) goes
// into a journal in the recovery folder, written at most about once a second and at
// once on a store, a delete or when the window loses focus. At start-up and after each
// read, a journal left by a program that ended without saving is offered back.
class RecoveryCommands : public QObject {
public:
    RecoveryCommands(WindowHost& window, FileCommands& files, EntryCommands& entries,
                     std::filesystem::path folder);
    ~RecoveryCommands() override;

    // ---- what the window tells ----
    // The document matches its file (read, written) or is new: its journal goes. After
    // a read, once the command is over, a journal left for the file is offered.
    void documentMatchesFile(bool read);
    // The window closes, its document saved or discarded: the journal goes, and
    // nothing is written any more.
    void documentClosed();
    // Start-up is over: a journal left by a document without a file is offered when the
    // program started without one.
    void startupFinished();

    // Writes what was gathered now (the timer, focus lost).
    void flush();

    // The question and its buttons: 復元 (Yes), 破棄 (No), 後で (Cancel).
    static QString question(const QString& fileName, bool fileChanged);
    static constexpr int flushIntervalMs = 1000;

    JournalWriter& writer() { return *m_writer; }
    // Bench seam: no journal is kept from now on, to measure what keeping one costs.
    void suspendForTesting();
    const std::filesystem::path& folder() const { return m_folder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    JournalWriter::Start startJournal();
    // Starts working out the digest of the document as it matches its file.
    void digestAhead();
    // That digest, when it is of the document as it is now.
    std::optional<std::array<unsigned char, 32>> digestWorkedOut();
    void changed(bool urgent);
    // Offers the newest journal left for the document's file (or for no file).
    void offer();
    void recover(RecoveryFolder::Left& left);
    // The recovered state is shown: the add editor gets `addText`, and the list, the
    // status bar and the mode follow the document.
    void showRecovered(std::string addText);
    // Scrambles with the file key, for the journal of a scrambled file.
    JournalFormat::Scrambler scrambler() const;

    WindowHost& m_window;
    FileCommands& m_files;
    EntryCommands& m_entries;
    std::filesystem::path m_folder;
    std::unique_ptr<JournalWriter> m_writer;
    QTimer m_timer;
    // The journal's first record holds the digest of the file's text; worked out on
    // another thread once the window is idle, so that the first keystroke after an open
    // or a save does not wait for a pass over the whole file.
    struct Digest;
    std::shared_ptr<Digest> m_digest;
    QTimer m_digestTimer;
    bool m_offerQueued = false;
    bool m_closed = false;
};
