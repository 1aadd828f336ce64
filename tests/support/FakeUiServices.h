#pragma once

#include "platform/UiServices.h"

#include <QString>
#include <QStringList>
#include <deque>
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

    std::vector<Shown> boxes;   // typed message boxes
    QStringList messages;       // plain notices
    QStringList errors;         // the error box
    std::vector<FileDialogState> openRequests;
    std::vector<FileDialogState> saveRequests;
    int unexpected = 0;

    Answer messageBox(QWidget*, const QString& text, MessageType type, Buttons buttons) override;
    void showMessage(QWidget*, const QString& text) override { messages << text; }
    void showError(QWidget*, const QString& text) override { errors << text; }
    std::optional<QString> openFileName(QWidget*, FileDialogState& state) override;
    std::optional<QString> saveFileName(QWidget*, FileDialogState& state) override;
};
