#pragma once

#include "gui/UiServices.h"

#include <QStringList>

// The real dialogs.
class QtUiServices : public UiServices {
public:
    Answer messageBox(QWidget* parent, const QString& text, MessageType type,
                      Buttons buttons) override;
    void showMessage(QWidget* parent, const QString& text) override;
    void showError(QWidget* parent, const QString& text) override;
    std::optional<QString> openFileName(QWidget* parent, FileDialogState& state) override;
    std::optional<QString> saveFileName(QWidget* parent, FileDialogState& state) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& initial, bool masked) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    void openUrl(const QUrl& url) override;
    int execDialog(QDialog& dialog) override;

    // "txt (テキスト)|*.txt|..." as Qt name filters, same pairs in the same order.
    static QStringList nameFilters(const QString& filter);
    // The name with `defaultExt` appended when its last component has no extension.
    static QString withDefaultExtension(const QString& fileName, const QString& defaultExt);
    // The path of the file a file dialog's answer means, each name with its own bytes
    // (see fromPath), though dialogs show names that are not UTF-8 lossily.
    static QString onDiskName(const QString& chosen);

private:
    std::optional<QString> runFileDialog(QWidget* parent, FileDialogState& state, bool save);
};
