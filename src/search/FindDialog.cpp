#include "search/FindDialog.h"

#include "gui/QtText.h"
#include "platform/ShiftJisBytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// Keeps the field to what can be searched for: one line, in the form code page 932
// stores it ("?" for what it cannot hold), of at most maxBytes bytes. What was just
// typed or pasted stands before the cursor; where it does not fit, its end is dropped
// whole characters at a time, so a full field takes no more typing and a long paste
// is cut, never the text after the cursor.
class FindTextValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        pos = std::clamp(pos, 0, static_cast<int>(input.size()));
        // A pasted text with line breaks: its first line only. The field held none
        // before, so the breaks lie in what was just put before the cursor.
        const auto firstBreak = std::find_if(input.begin(), input.end(), isLineBreak);
        if (firstBreak != input.end()) {
            const int at = static_cast<int>(firstBreak - input.begin());
            if (at < pos) {
                input.remove(at, pos - at);
                pos = at;
            }
            const auto next = std::find_if(input.begin() + at, input.end(), isLineBreak);
            input.truncate(next - input.begin());
            pos = std::min(pos, static_cast<int>(input.size()));
        }
        const std::string before = toCp932(input.left(pos));
        const std::string after = toCp932(input.mid(pos));
        const std::string_view rest = ShiftJisBytes::prefix(after, FindDialog::maxBytes);
        const std::string_view kept =
            ShiftJisBytes::prefix(before, FindDialog::maxBytes - rest.size());
        // Decoded whole: the bytes searched for are the bytes shown.
        input = fromCp932(std::string(kept) + std::string(rest));
        pos = std::min(static_cast<int>(fromCp932(kept).size()), static_cast<int>(input.size()));
        return Acceptable;
    }
};

} // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("検索"));
    setModal(false);

    textLabel = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    textField = new QLineEdit(this);
    textField->setObjectName(QStringLiteral("FindText"));
    textField->setValidator(new FindTextValidator(textField));
    textField->setMinimumWidth(200);
    textLabel->setBuddy(textField);

    matchCaseBox = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    matchCaseBox->setObjectName(QStringLiteral("MatchCase"));

    findNextButton = new QPushButton(QStringLiteral("次を検索(&F)"), this);
    findNextButton->setObjectName(QStringLiteral("FindNext"));
    findNextButton->setDefault(true);
    findNextButton->setEnabled(false);
    cancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton->setObjectName(QStringLiteral("Cancel"));
    cancelButton->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(textLabel, 0, 0);
    grid->addWidget(textField, 0, 1);
    grid->addWidget(matchCaseBox, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNextButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 2, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Nothing to look for, nothing to press.
    connect(textField, &QLineEdit::textChanged, this,
            [this](const QString& text) { findNextButton->setEnabled(!text.isEmpty()); });
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::find);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::findText() const {
    return textField->text();
}

std::string FindDialog::findBytes() const {
    return toCp932(textField->text());
}

bool FindDialog::matchCase() const {
    return matchCaseBox->isChecked();
}

void FindDialog::showOrRaise() {
    show();
    raise();
    activateWindow();
    textField->setFocus();
    textField->selectAll();
}

void FindDialog::hideEvent(QHideEvent* event) {
    // The window below takes the keys again (F3 goes on searching), also where no
    // window manager hands them back.
    QWidget* active = QApplication::activeWindow();
    if (parentWidget() && (!active || active == this))
        parentWidget()->activateWindow();
    QDialog::hideEvent(event);
}
