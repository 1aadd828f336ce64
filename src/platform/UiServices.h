#pragma once

#include <QString>
#include <optional>

class QWidget;

// Everything the windows ask of the user goes through this interface, so that tests
// can answer the questions and record every text shown.
class UiServices {
public:
    enum class MessageType { Information, Warning, Error, Confirmation };
    enum class Buttons { Ok, YesNo, YesNoCancel };
    enum class Answer { Ok, Yes, No, Cancel, Closed };

    // A file dialog's settings and what it remembers between showings.
    struct FileDialogState {
        QString filter;      // "desc|pattern|desc|pattern|..."
        QString defaultExt;  // appended to a typed name without extension
        QString initialDir;  // empty: the dialog's own default
        int filterIndex = 1; // 1-based pair chosen last time
        QString fileName;    // the name chosen last time
    };

    virtual ~UiServices() = default;

    // The platform's typed message box.
    virtual Answer messageBox(QWidget* parent, const QString& text, MessageType type,
                              Buttons buttons) = 0;
    // A plain notice with an OK button, captioned with the application's title.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // The application's error box (caption "Folimar").
    virtual void showError(QWidget* parent, const QString& text) = 0;

    // Modal file dialogs; nullopt when cancelled. They update `state`.
    virtual std::optional<QString> openFileName(QWidget* parent, FileDialogState& state) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, FileDialogState& state) = 0;
};
