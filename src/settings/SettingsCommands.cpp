// Applying the settings file at start-up and keeping the geometry at close.
#include "app/UMain.h"

#include "config/FontSettings.h"
#include "config/SettingsKeys.h"
#include "config/StartGeometry.h"
#include "gui/QtInputMethodMode.h"
#include "gui/QtText.h"
#include "platform/IniFile.h"

#include "editing/TitleListView.h"
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>

namespace {

namespace Keys = SettingsKeys;

// An empty name leaves the font's family alone.
void applyFaceName(QWidget* widget, const IniFile& settings, std::string_view key) {
    const auto face = FontSettings::faceName(
        settings.readString(Keys::Font::section, key, Keys::Font::faceDefault));
    if (!face)
        return;
    QFont font = widget->font();
    font.setFamily(fromCp932(*face));
    widget->setFont(font);
}

// A size that is not a whole number of points leaves the size alone; start-up goes on.
void applyPointSize(QWidget* widget, const IniFile& settings, std::string_view key) {
    const auto size = FontSettings::pointSize(
        settings.readString(Keys::Font::section, key, Keys::Font::sizeDefault));
    if (!size)
        return;
    QFont font = widget->font();
    font.setPointSize(*size);
    widget->setFont(font);
}

void applyStyle(QWidget* widget, const IniFile& settings, std::string_view key) {
    const auto style = FontSettings::style(
        settings.readString(Keys::Font::section, key, Keys::Font::styleDefault));
    if (!style)
        return;
    QFont font = widget->font();
    font.setBold(style->bold);
    font.setItalic(style->italic);
    widget->setFont(font);
}

// Stored colours are 0x00BBGGRR: red in the low byte.
QColor storedColor(const IniFile& settings, std::string_view key, int fallback) {
    const int value = settings.readInteger(Keys::Font::section, key, fallback);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void applyColors(QWidget* widget, const QColor& text, const QColor& back) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Base, back);
    widget->setPalette(palette);
}

} // namespace

void TMainFm::LoadSettings() {
    const IniFile settings(m_options.settingsFile);

    applyFaceName(ListBox1, settings, Keys::Font::listFont);
    applyPointSize(ListBox1, settings, Keys::Font::listSize);
    applyStyle(ListBox1, settings, Keys::Font::listStyle);

    for (QPlainTextEdit* editor : {REdit, REdit2})
        applyFaceName(editor, settings, Keys::Font::memoFont);
    for (QPlainTextEdit* editor : {REdit, REdit2})
        applyPointSize(editor, settings, Keys::Font::memoSize);
    for (QPlainTextEdit* editor : {REdit, REdit2})
        applyStyle(editor, settings, Keys::Font::memoStyle);

    applyColors(ListBox1,
                storedColor(settings, Keys::Font::listFontColor, Keys::Font::fontColorDefault),
                storedColor(settings, Keys::Font::listBackColor, Keys::Font::backColorDefault));
    const QColor memoText =
        storedColor(settings, Keys::Font::memoFontColor, Keys::Font::fontColorDefault);
    const QColor memoBack =
        storedColor(settings, Keys::Font::memoBackColor, Keys::Font::backColorDefault);
    for (QPlainTextEdit* editor : {REdit, REdit2, REdit3})
        applyColors(editor, memoText, memoBack);

    applyStartGeometry(settings, settings.readString(Keys::Form::section, Keys::Form::startStyle,
                                                     Keys::Form::startStyleDefault));

    const bool hiragana = settings.readString(Keys::Option::section, Keys::Option::imeUse,
                                              Keys::Option::imeUseDefault) == Keys::Option::imeOn;
    for (QPlainTextEdit* editor : {REdit, REdit2})
        QtInputMethodMode::apply(editor, hiragana);

    const bool flat = settings.readString(Keys::Option::section, Keys::Option::btnFlat,
                                          Keys::Option::btnFlatDefault) == Keys::Option::flatOn;
    for (QToolButton* button : toolButtons())
        button->setAutoRaise(flat);

    // An empty folder is applied too: the dialogs then open in their own default.
    const QString folder = fromCp932(settings.readString(
        Keys::Option::section, Keys::Option::pathName, Keys::Option::pathNameDefault));
    OpenDialog1.initialDir = folder;
    SaveDialog1.initialDir = folder;

    BarTitleMode = fromCp932(settings.readString(Keys::Option::section, Keys::Option::barTitle,
                                                 Keys::Option::barTitleDefault));
}

void TMainFm::applyStartGeometry(const IniFile& settings, std::string_view startStyle) {
    const auto geometry = StartGeometry::forStartStyle(settings, startStyle);
    if (!geometry)
        return;
    QSize screen;
    if (m_options.screenSize)
        screen = *m_options.screenSize;
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
        screen = primary->size();
    // The stored values are kept on the screen they point at (the primary one when they
    // point at none): a window larger than that screen would cost memory and time for
    // nothing, and one above or beside it could not be reached.
    const auto area = [&](QPoint at) {
        if (m_options.screenSize)
            return QRect(QPoint(0, 0), *m_options.screenSize);
        const QScreen* shown = QGuiApplication::screenAt(at);
        if (!shown)
            shown = QGuiApplication::primaryScreen();
        return shown ? shown->availableGeometry() : QRect(QPoint(0, 0), screen);
    };
    const QRect first = area(QPoint(geometry->left.value_or(0), geometry->top.value_or(0)));
    // Position is the frame's (move), size the client area's (resize): exactly what
    // SaveFormGeometry stores, so a window reopens as it was closed.
    resize(std::min(geometry->width, first.width()), std::min(geometry->height, first.height()));
    // Centring uses the size the window really took.
    const int top = geometry->top.value_or(StartGeometry::centred(screen.height(), height()));
    const int left = geometry->left.value_or(StartGeometry::centred(screen.width(), width()));
    const QRect on = area(QPoint(left, top));
    move(std::clamp(left, on.left(), std::max(on.left(), on.right() + 1 - width())),
         std::clamp(top, on.top(), std::max(on.top(), on.bottom() + 1 - height())));
    // The list has no stretch, so the editor pane takes whatever is left.
    const int list = std::clamp(geometry->splitWidth, 0, width());
    const int rest = std::max(1, width() - list - Splitter1->handleWidth());
    Splitter1->setSizes({list, rest});
}

void TMainFm::SaveFormGeometry() {
    IniFile settings(m_options.settingsFile);
    settings.writeInteger(Keys::Form::section, Keys::Form::top, y());
    settings.writeInteger(Keys::Form::section, Keys::Form::left, x());
    settings.writeInteger(Keys::Form::section, Keys::Form::height, height());
    settings.writeInteger(Keys::Form::section, Keys::Form::width, width());
    settings.writeInteger(Keys::Form::section, Keys::Form::splitWidth, ListBox1->width());
}
