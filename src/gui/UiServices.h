#pragma once

#include <QColor>
#include <QString>
#include <QUrl>
#include <optional>

class QDialog;
class QWidget;

// Everything the windows ask of the user goes through this interface, so that tests
// can answer the questions and record every text shown.
class UiServices {
public:
    enum class MessageType { Information, Warning, Error, Confirmation };
    // YesNoDefaultNo: Yes and No with No as the default button, for a question whose
    // Yes destroys something.
    // RecoverDiscardLater: 復元 (Yes), 破棄 (No) and 後で (Cancel, also on Escape).
    enum class Buttons { Ok, YesNo, YesNoCancel, YesNoDefaultNo, RecoverDiscardLater };
    enum class Answer { Ok, Yes, No, Cancel, Closed };

    // A file dialog's settings and what it remembers between showings.
    struct FileDialogState {
        QString filter;      // "desc|pattern|desc|pattern|..."
        QString defaultExt;  // appended to a typed name without extension
        QString initialDir;  // empty: the dialog's own default
        int filterIndex = 1; // 1-based pair chosen last time
        QString fileName;    // the name chosen last time
        QString caption;     // the dialog's title; empty: the system's own
    };

    virtual ~UiServices() = default;

    // The platform's typed message box.
    virtual Answer messageBox(QWidget* parent, const QString& text, MessageType type,
                              Buttons buttons) = 0;
    // A plain notice with an OK button, captioned with the application's title.
    virtual void showMessage(QWidget* parent, const QString& text) = 0;
    // The application's error box (caption "Folimar").
    virtual void showError(QWidget* parent, const QString& text) = 0;

    // Modal file dialogs; nullopt when cancelled. They update `state`. The save dialog
    // replaces an existing file without asking: its caller asks.
    virtual std::optional<QString> openFileName(QWidget* parent, FileDialogState& state) = 0;
    virtual std::optional<QString> saveFileName(QWidget* parent, FileDialogState& state) = 0;

    // The input box: caption, prompt, the text it starts with, OK and Cancel. A masked
    // box shows "*" for every character typed. nullopt when cancelled or closed.
    virtual std::optional<QString> inputBox(QWidget* parent, const QString& caption,
                                            const QString& prompt, const QString& initial,
                                            bool masked) = 0;
    // The system's colour chooser, opening on `initial`; nullopt when cancelled.
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // Asks the system to open an address (a mail message, a web page). Whether anything
    // answered is not reported.
    virtual void openUrl(const QUrl& url) = 0;
    // Shows one of the program's own dialogs modally and returns its result
    // (QDialog::Accepted or QDialog::Rejected). Tests answer it without a modal loop.
    virtual int execDialog(QDialog& dialog) = 0;
};
