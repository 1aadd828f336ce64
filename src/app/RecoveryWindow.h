/*
 * Presents the main window to the recovery commands through RecoveryHost. It holds only a
 * reference, so the window must outlive this object, and each override forwards to that window.
 */
#pragma once

#include "recovery/RecoveryHost.h"

class TMainFm;

// The main window as the recovery commands see it.
class RecoveryWindow : public RecoveryHost {
public:
    explicit RecoveryWindow(TMainFm& window) : m_window(window) {}

    QWidget* window() override;
    UiServices& ui() override;
    MemoDocument& document() override;
    QString fileName() const override;
    std::optional<FileStamp> diskStamp() const override;
    const std::string& addEditorBytes() const override;
    QPlainTextEdit* addEditor() override;
    JournalFormat::Scrambler scrambler() const override;
    void changeEntries(const std::function<void()>& change) override;
    void startNewDocument() override;
    void showRecovered(std::string addText) override;

private:
    TMainFm& m_window;
};
