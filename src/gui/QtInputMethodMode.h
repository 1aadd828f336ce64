#pragma once

#include <QObject>

class QWidget;

// The input-method mode of an editor: "Hiragana" switches the input method on, in
// Hiragana input, whenever the editor takes the keyboard focus; "don't care" leaves
// it as the user has it. The mode is kept as the editor's "imeMode" property. Only
// Windows lets a program switch the input method; elsewhere the mode is recorded and
// the input method stays the user's business.
class QtInputMethodMode : public QObject {
    Q_OBJECT
public:
    static constexpr const char* hiragana = "Hiragana";
    static constexpr const char* dontCare = "don't care";

    static void apply(QWidget* editor, bool hiraganaOnFocus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
