// The main window's side of the settings: it applies what start-up or the settings
// dialog chose, and says where it stands.
#include "app/UMain.h"

#include "config/StartGeometry.h"
#include "editing/TitleListView.h"
#include "gui/Appearance.h"
#include "gui/QtInputMethodMode.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QSplitter>
#include <QToolButton>

#include <algorithm>

namespace {

void applyFont(QWidget* widget, const Appearance::Font& font) {
    if (font.family || font.pointSize || font.style)
        widget->setFont(font.over(widget->font()));
}

void applyColors(QWidget* widget, const Appearance::Colors& colors) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colors.text);
    palette.setColor(QPalette::Base, colors.back);
    widget->setPalette(palette);
}

Appearance::Colors colorsOf(const QWidget* widget) {
    return {widget->palette().color(QPalette::Text), widget->palette().color(QPalette::Base)};
}

} // namespace

void TMainFm::applyAppearance(const Appearance& appearance) {
    applyFont(ListBox1, appearance.listFont);
    for (QPlainTextEdit* editor : {REdit, REdit2})
        applyFont(editor, appearance.memoFont);
    if (appearance.listColors)
        applyColors(ListBox1, *appearance.listColors);
    if (appearance.memoColors) {
        for (QPlainTextEdit* editor : {REdit, REdit2})
            applyColors(editor, *appearance.memoColors);
        if (appearance.hiddenEditorTakesMemoColors)
            applyColors(REdit3, *appearance.memoColors);
    }
    if (appearance.geometry)
        placeWindow(*appearance.geometry);
    if (appearance.hiraganaOnFocus)
        for (QPlainTextEdit* editor : {REdit, REdit2})
            QtInputMethodMode::apply(editor, *appearance.hiraganaOnFocus);
    if (appearance.flatButtons)
        for (QToolButton* button : toolButtons())
            button->setAutoRaise(*appearance.flatButtons);
    if (appearance.dialogFolder) {
        OpenDialog1.initialDir = *appearance.dialogFolder;
        SaveDialog1.initialDir = *appearance.dialogFolder;
    }
    if (appearance.barTitleMode)
        BarTitleMode = *appearance.barTitleMode;
    if (appearance.title)
        setWindowTitle(*appearance.title);
}

Appearance TMainFm::appearance() const {
    Appearance shown;
    shown.listFont = Appearance::Font::of(ListBox1->font());
    shown.memoFont = Appearance::Font::of(REdit->font());
    shown.listColors = colorsOf(ListBox1);
    shown.memoColors = colorsOf(REdit);
    return shown;
}

StartGeometry TMainFm::shownGeometry() const {
    // Position is the frame's, size the client area's: what placeWindow takes.
    return {.height = height(),
            .width = width(),
            .top = y(),
            .left = x(),
            .splitWidth = ListBox1->width()};
}

void TMainFm::placeWindow(const StartGeometry& geometry) {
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
    const QRect first = area(QPoint(geometry.left.value_or(0), geometry.top.value_or(0)));
    // Position is the frame's (move), size the client area's (resize): exactly what
    // SaveFormGeometry stores, so a window reopens as it was closed.
    resize(std::min(geometry.width, first.width()), std::min(geometry.height, first.height()));
    // Centring uses the size the window really took.
    const int top = geometry.top.value_or(StartGeometry::centred(screen.height(), height()));
    const int left = geometry.left.value_or(StartGeometry::centred(screen.width(), width()));
    const QRect on = area(QPoint(left, top));
    move(std::clamp(left, on.left(), std::max(on.left(), on.right() + 1 - width())),
         std::clamp(top, on.top(), std::max(on.top(), on.bottom() + 1 - height())));
    // The list has no stretch, so the editor pane takes whatever is left.
    const int list = std::clamp(geometry.splitWidth, 0, width());
    const int rest = std::max(1, width() - list - Splitter1->handleWidth());
    Splitter1->setSizes({list, rest});
}
