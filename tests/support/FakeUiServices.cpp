/*
 * Implements the scripted UI fake. Each method first records what it was asked, then takes the
 * next answer from that method's queue. When a queue is empty, the call increments unexpected and
 * returns a refusal: No, Cancel, nullopt or Rejected.
 */
#include "support/FakeUiServices.h"

#include <QDialog>

UiServices::Answer FakeUiServices::messageBox(QWidget*, const QString& text, MessageType type,
                                              Buttons buttons) {
    boxes.push_back({text, type, buttons});
    if (answers.empty()) {
        ++unexpected;
        // Yes/No boxes have no Cancel button, so an unscripted one answers No; every other button
        // set gets Cancel.
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No
                                                                               : Answer::Cancel;
    }
    Answer a = answers.front();
    answers.pop_front();
    return a;
}

std::optional<QString> FakeUiServices::openFileName(QWidget*, FileDialogState& state) {
    openRequests.push_back(state);
    if (openChoices.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    auto choice = openChoices.front();
    openChoices.pop_front();
    // A chosen path is written back into state, as a real dialog would leave it. A cancel leaves
    // state untouched. The copy recorded in openRequests is taken before this update.
    if (choice)
        state.fileName = *choice;
    return choice;
}

std::optional<QString> FakeUiServices::saveFileName(QWidget*, FileDialogState& state) {
    saveRequests.push_back(state);
    if (saveChoices.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    auto choice = saveChoices.front();
    saveChoices.pop_front();
    if (choice)
        state.fileName = *choice;
    return choice;
}

std::optional<QString> FakeUiServices::inputBox(QWidget*, const QString& caption,
                                                const QString& prompt, const QString& initial,
                                                bool masked) {
    inputRequests.push_back({caption, prompt, initial, masked});
    if (inputs.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    std::optional<QString> answer;
    // The queued answer is swapped out rather than copied; the emptied slot is then popped.
    answer.swap(inputs.front());
    inputs.pop_front();
    return answer;
}

std::optional<QColor> FakeUiServices::chooseColor(QWidget*, const QColor& initial) {
    colorRequests.push_back(initial);
    if (colors.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    auto answer = colors.front();
    colors.pop_front();
    return answer;
}

int FakeUiServices::execDialog(QDialog& dialog) {
    dialogsShown.push_back(dialog.objectName());
    if (dialogScripts.empty()) {
        ++unexpected;
        return QDialog::Rejected;
    }
    // The script is taken off the queue before it runs. That way a script that opens another
    // dialog hands that nested execDialog the next script, not itself.
    auto script = std::move(dialogScripts.front());
    dialogScripts.pop_front();
    return script(dialog);
}
