#include "support/FakeUiServices.h"

UiServices::Answer FakeUiServices::messageBox(QWidget*, const QString& text, MessageType type,
                                              Buttons buttons) {
    boxes.push_back({text, type, buttons});
    if (answers.empty()) {
        ++unexpected;
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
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
