#pragma once

#include "gui/UiServices.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers the windows' questions from a script and records every text shown.
class FakeUiServices : public UiServices {
public:
    struct Shown {
        QString text;
        MessageType type;
        Buttons buttons;
    };

    // Answers given to message boxes in order; when the script runs out, Cancel (or
    // No for Yes/No boxes) is given and counted as unexpected.
    std::deque<Answer> answers;
    // Paths chosen in the file dialogs in order; nullopt is a cancelled dialog.
    std::deque<std::optional<QString>> openChoices;
    std::deque<std::optional<QString>> saveChoices;

    std::vector<Shown> boxes; // typed message boxes
    QStringList messages;     // plain notices
    QStringList errors;       // the error box
    std::vector<FileDialogState> openRequests;
    std::vector<FileDialogState> saveRequests;

    // Input boxes: the answers in order (nullopt is Cancel) and what was asked.
    struct InputRequest {
        QString caption;
        QString prompt;
        QString initial;
        bool masked;
    };
    std::deque<std::optional<QString>> inputs;
    std::vector<InputRequest> inputRequests;

    // Colour choosers: the answers in order (nullopt is Cancel) and the colours they
    // opened on.
    std::deque<std::optional<QColor>> colors;
    std::vector<QColor> colorRequests;

    std::vector<QUrl> openedUrls;

    // The program's own dialogs: each showing runs the next script, which may fill the
    // dialog's fields and press its buttons, and returns the dialog's result. With no
    // script left the dialog is rejected and counted as unexpected.
    std::deque<std::function<int(QDialog&)>> dialogScripts;
    std::vector<QString> dialogsShown; // object names, in order

    int unexpected = 0;

    Answer messageBox(QWidget*, const QString& text, MessageType type, Buttons buttons) override;
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> openFileName(QWidget*, FileDialogState& state) override;
    std::optional<QString> saveFileName(QWidget*, FileDialogState& state) override;
    std::optional<QString> inputBox(QWidget*, const QString& caption, const QString& prompt,
                                    const QString& initial, bool masked) override;
    std::optional<QColor> chooseColor(QWidget*, const QColor& initial) override;
    void openUrl(const QUrl& url) override { openedUrls.push_back(url); }
    int execDialog(QDialog& dialog) override;
};
