#pragma once

#include <QDialog>
#include <cstddef>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modeless find dialog of the main window: one line of find text, Match case, Find
// Next and Cancel. It lives as long as its window, so the text and the box stay as the
// user left them. Cancel, Escape and the close box only hide it.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    // The find text holds at most this many bytes of code page 932.
    static constexpr std::size_t maxBytes = 255;

    explicit FindDialog(QWidget* parent);

    // The find text as the user typed it; it shows only what code page 932 holds.
    QString findText() const;
    // The same text as the bytes searched for.
    std::string findBytes() const;
    bool matchCase() const;

    // Shows the dialog, or brings it to the front, with the text ready to be typed over.
    void showOrRaise();

    QLabel* textLabel = nullptr;
    QLineEdit* textField = nullptr;
    QCheckBox* matchCaseBox = nullptr;
    QPushButton* findNextButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    // Find Next was pressed.
    void find();

protected:
    void hideEvent(QHideEvent* event) override;
};
