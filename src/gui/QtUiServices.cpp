#include "gui/QtUiServices.h"

#include "gui/QtAccessibility.h"
#include "gui/QtText.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QtMath>

#include <algorithm>

#include <filesystem>
#include <system_error>

namespace {

QString captionFor(UiServices::MessageType type) {
    switch (type) {
    case UiServices::MessageType::Information:
        return QStringLiteral("情報");
    case UiServices::MessageType::Warning:
        return QStringLiteral("警告");
    case UiServices::MessageType::Error:
        return QStringLiteral("エラー");
    case UiServices::MessageType::Confirmation:
        return QStringLiteral("確認");
    }
    return QString();
}

QMessageBox::Icon iconFor(UiServices::MessageType type) {
    switch (type) {
    case UiServices::MessageType::Information:
        return QMessageBox::Information;
    case UiServices::MessageType::Warning:
        return QMessageBox::Warning;
    case UiServices::MessageType::Error:
        return QMessageBox::Critical;
    case UiServices::MessageType::Confirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The box's sign drawn at its size in device pixels: the style's own pictures go up
// to 32 pixels only, and scaled up on a 2x screen they blur.
QPixmap drawnSign(QMessageBox::Icon icon, int size, qreal ratio) {
    QPixmap sign(QSize(size, size) * ratio);
    sign.setDevicePixelRatio(ratio);
    sign.fill(Qt::transparent);
    QPainter painter(&sign);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QColor fill;
    QColor ink = Qt::white;
    QString mark;
    switch (icon) {
    case QMessageBox::Information:
        fill = QColor(0x1e, 0x64, 0xc8);
        mark = QStringLiteral("i");
        break;
    case QMessageBox::Question:
        fill = QColor(0x1e, 0x64, 0xc8);
        mark = QStringLiteral("?");
        break;
    case QMessageBox::Critical:
        fill = QColor(0xc8, 0x28, 0x28);
        mark = QStringLiteral("\u00d7");
        break;
    default:
        fill = QColor(0xf0, 0xb4, 0x00);
        ink = Qt::black;
        mark = QStringLiteral("!");
        break;
    }
    painter.setPen(QPen(fill.darker(130), size / 32.0));
    painter.setBrush(fill);
    QRectF markArea = box;
    if (icon == QMessageBox::Warning) {
        const QPointF points[3] = {
            {box.center().x(), box.top()}, box.bottomRight(), box.bottomLeft()};
        painter.drawPolygon(points, 3);
        markArea.setTop(box.top() + box.height() * 0.25);
    } else {
        painter.drawEllipse(box);
    }
    QFont font;
    font.setBold(true);
    font.setPixelSize(static_cast<int>(markArea.height() * 0.7));
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(markArea, Qt::AlignCenter, mark);
    return sign;
}

// The box's icon, sharp at the screen's ratio: the desktop's icon theme's, else the
// style's where it has the size, else drawn.
void setSharpIcon(QMessageBox& box, QMessageBox::Icon icon) {
    QStyle::StandardPixmap which;
    const char* themeName;
    switch (icon) {
    case QMessageBox::Information:
        which = QStyle::SP_MessageBoxInformation;
        themeName = "dialog-information";
        break;
    case QMessageBox::Warning:
        which = QStyle::SP_MessageBoxWarning;
        themeName = "dialog-warning";
        break;
    case QMessageBox::Critical:
        which = QStyle::SP_MessageBoxCritical;
        themeName = "dialog-error";
        break;
    case QMessageBox::Question:
        which = QStyle::SP_MessageBoxQuestion;
        themeName = "dialog-question";
        break;
    default:
        box.setIcon(icon);
        return;
    }
    QStyle* style = box.style();
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    const qreal ratio = box.devicePixelRatioF();
    const int needed = qCeil(size * ratio);
    QIcon picture = QIcon::fromTheme(QLatin1String(themeName));
    if (picture.isNull())
        picture = style->standardIcon(which, nullptr, &box);
    int largest = 0;
    for (const QSize& available : picture.availableSizes())
        largest = std::max(largest, available.width());
    box.setIconPixmap(largest >= needed || (largest == 0 && !picture.isNull())
                          ? picture.pixmap(QSize(size, size), ratio)
                          : drawnSign(icon, size, ratio));
}

} // namespace

UiServices::Answer QtUiServices::messageBox(QWidget* parent, const QString& text, MessageType type,
                                            Buttons buttons) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, captionFor(type), shown, QMessageBox::NoButton, parent);
    setSharpIcon(box, iconFor(type));
    if (buttons == Buttons::RecoverDiscardLater) {
        QPushButton* recover = box.addButton(QStringLiteral("復元"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("破棄"), QMessageBox::DestructiveRole);
        QPushButton* later = box.addButton(QStringLiteral("後で"), QMessageBox::RejectRole);
        box.setDefaultButton(recover);
        box.setEscapeButton(later);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        return clicked == recover ? Answer::Yes : clicked == discard ? Answer::No : Answer::Cancel;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
    case Buttons::RecoverDiscardLater:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(buttons == Buttons::Ok               ? QMessageBox::Ok
                         : buttons == Buttons::YesNoDefaultNo ? QMessageBox::No
                                                              : QMessageBox::Yes);
    if (buttons == Buttons::YesNoCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::Closed;
    }
}

void QtUiServices::showMessage(QWidget* parent, const QString& text) {
    // A plain notice: the text and OK, no icon.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void QtUiServices::showError(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Folimar"), text, QMessageBox::Ok, parent);
    setSharpIcon(box, QMessageBox::Critical);
    box.exec();
}

QStringList QtUiServices::nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
#ifndef _WIN32
        // "*.*" means every file on Windows; here it would hide the names without a
        // dot, so it becomes "*", in the description too.
        const QString everyFile = QStringLiteral("*.*");
        if (patterns == everyFile) {
            patterns = QStringLiteral("*");
            if (description.endsWith(QStringLiteral("(*.*)")))
                description.replace(description.size() - 5, 5, QStringLiteral("(*)"));
        }
#endif
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        // A description that already ends in its patterns is not given them twice.
        result << (description.endsWith(shown) ? description
                                               : description + QLatin1Char(' ') + shown);
    }
    return result;
}

QString QtUiServices::withDefaultExtension(const QString& fileName, const QString& defaultExt) {
    if (defaultExt.isEmpty() || fileName.isEmpty())
        return fileName;
    if (QFileInfo(fileName).fileName().contains(QLatin1Char('.')))
        return fileName;
    return fileName + QLatin1Char('.') + defaultExt;
}

std::optional<QString> QtUiServices::openFileName(QWidget* parent, FileDialogState& state) {
    return runFileDialog(parent, state, false);
}

std::optional<QString> QtUiServices::saveFileName(QWidget* parent, FileDialogState& state) {
    return runFileDialog(parent, state, true);
}

std::optional<QString> QtUiServices::runFileDialog(QWidget* parent, FileDialogState& state,
                                                   bool save) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // The open dialog takes names that do not exist (the read reports it); the save
    // dialog leaves the question before replacing a file to its caller, who knows which
    // file is the document's own.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!state.caption.isEmpty())
        dialog.setWindowTitle(state.caption);
    const QStringList filters = nameFilters(state.filter);
    dialog.setNameFilters(filters);
    if (state.filterIndex >= 1 && state.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[state.filterIndex - 1]);
    // The name chosen last time is offered in its own folder, where Enter finds it; the
    // initial folder holds until a name has been chosen (or its folder is gone).
    const std::filesystem::path last = toPath(state.fileName);
    std::error_code error;
    if (!state.fileName.isEmpty() && std::filesystem::is_directory(last.parent_path(), error))
        dialog.setDirectory(shownName(fromPath(last.parent_path())));
    else if (!state.initialDir.isEmpty())
        dialog.setDirectory(state.initialDir);
    if (!state.fileName.isEmpty())
        dialog.selectFile(shownName(fromPath(last.filename())));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty())
        return std::nullopt;
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    if (index >= 0)
        state.filterIndex = static_cast<int>(index) + 1;
    const QString chosen = onDiskName(selected.first());
    // A file picked in the open dialog is taken as it is, extension or not; a typed
    // name without extension gets the default one.
    const bool existing = !save && std::filesystem::exists(toPath(chosen), error);
    state.fileName = existing ? chosen : withDefaultExtension(chosen, state.defaultExt);
    return state.fileName;
}

QString QtUiServices::onDiskName(const QString& chosen) {
#ifdef _WIN32
    // Names are UTF-16 on Windows: the dialog hands back every one exactly.
    return chosen;
#else
    // A dialog that lists a name that is not UTF-8 (the desktop's own, through Qt)
    // hands it back with replacement characters for the bytes that are not text: a
    // name of no file. Each part of the path that names nothing is looked up in its
    // folder as the dialog showed it; a single entry that shows so gives its own bytes
    // back. Several that show alike are left as they are: guessing could open or
    // replace the wrong file. (Qt's own dialog does not list such names at all.)
    namespace fs = std::filesystem;
    if (!chosen.contains(QChar::ReplacementCharacter))
        return chosen;
    fs::path resolved;
    for (const fs::path& part : toPath(chosen)) {
        fs::path next = resolved / part;
        std::error_code error;
        const QString shown = fromPath(part);
        if (!resolved.empty() && shown.contains(QChar::ReplacementCharacter) &&
            !fs::exists(fs::symlink_status(next, error))) {
            int matches = 0;
            fs::path match;
            for (fs::directory_iterator it(resolved, error);
                 !error && it != fs::directory_iterator(); it.increment(error)) {
                const std::string name = it->path().filename().native();
                if (QFile::decodeName(
                        QByteArray(name.data(), static_cast<qsizetype>(name.size()))) == shown) {
                    ++matches;
                    match = it->path();
                }
            }
            if (matches == 1)
                next = match;
        }
        resolved = std::move(next);
    }
    return fromPath(resolved);
#endif
}

std::optional<QString> QtUiServices::inputBox(QWidget* parent, const QString& caption,
                                              const QString& prompt, const QString& initial,
                                              bool masked) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // A "*" for every character, as the settings dialog's password fields show.
    if (auto* edit = dialog.findChild<QLineEdit*>(); edit && masked)
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    dialog.setInputMethodHints(masked ? Qt::ImhHiddenText | Qt::ImhSensitiveData : Qt::ImhNone);
    if (masked)
        QtAccessibility::maskPasswordChanges();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QColor> QtUiServices::chooseColor(QWidget* parent, const QColor& initial) {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

void QtUiServices::openUrl(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

int QtUiServices::execDialog(QDialog& dialog) {
    return dialog.exec();
}
