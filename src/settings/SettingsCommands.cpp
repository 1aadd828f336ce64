/*
 * Turns the settings file into one Appearance for the window and writes the window's geometry back
 * to it. startAppearance reads fonts, colours, start geometry and options from a given IniFile,
 * each key with its default from SettingsKeys. load opens the file named in the window's options
 * and hands it to startAppearance. saveGeometry opens that same file and writes five integers to
 * the form section. showDialog gets the settings dialog from the factory set with setDialog, runs
 * it through the window's UI services, and returns its appearance only when it was accepted.
 */
#include "settings/SettingsCommands.h"

#include "config/FontSettings.h"
#include "config/SettingsKeys.h"
#include "config/StartGeometry.h"
#include "gui/Appearance.h"
#include "gui/MainFmOptions.h"
#include "gui/QtText.h"
#include "gui/StoredColor.h"
#include "gui/UiServices.h"
#include "gui/WindowHost.h"
#include "platform/IniFile.h"
#include "settings/TSetFm.h"

#include <QDialog>

#include <string_view>

namespace {

namespace Keys = SettingsKeys;

// An empty name leaves the family alone, a size that is not a whole number of points
// the size, a style text of none of the four forms the style; start-up goes on.
Appearance::Font storedFont(const IniFile& settings, std::string_view faceKey,
                            std::string_view sizeKey, std::string_view styleKey) {
    // Members not set below keep the defaults Appearance::Font gives them.
    Appearance::Font font;
    // faceName gives something testable and dereferenceable; only when it holds a name is the
    // family replaced, converted from code page 932 bytes.
    if (const auto face = FontSettings::faceName(
            settings.readString(Keys::Font::section, faceKey, Keys::Font::faceDefault)))
        font.family = fromCp932(*face);
    font.pointSize = FontSettings::pointSize(
        settings.readString(Keys::Font::section, sizeKey, Keys::Font::sizeDefault));
    font.style = FontSettings::style(
        settings.readString(Keys::Font::section, styleKey, Keys::Font::styleDefault));
    return font;
}

// Text colour first, back colour second, in the member order of Appearance::Colors; each is stored
// as an integer and turned into a colour by StoredColor::toColor, a missing key giving the font
// section's default.
Appearance::Colors storedColors(const IniFile& settings, std::string_view textKey,
                                std::string_view backKey) {
    return {StoredColor::toColor(
                settings.readInteger(Keys::Font::section, textKey, Keys::Font::fontColorDefault)),
            StoredColor::toColor(
                settings.readInteger(Keys::Font::section, backKey, Keys::Font::backColorDefault))};
}

} // namespace

SettingsCommands::SettingsCommands(WindowHost& window) : m_window(window) {}

// Static and reads only the given file, so an Appearance can be built without a window.
Appearance SettingsCommands::startAppearance(const IniFile& settings) {
    Appearance appearance;
    appearance.listFont =
        storedFont(settings, Keys::Font::listFont, Keys::Font::listSize, Keys::Font::listStyle);
    appearance.memoFont =
        storedFont(settings, Keys::Font::memoFont, Keys::Font::memoSize, Keys::Font::memoStyle);
    appearance.listColors =
        storedColors(settings, Keys::Font::listFontColor, Keys::Font::listBackColor);
    appearance.memoColors =
        storedColors(settings, Keys::Font::memoFontColor, Keys::Font::memoBackColor);
    // Not read from the file; always set for a start-up appearance.
    appearance.hiddenEditorTakesMemoColors = true;
    // The whole file goes in as well as the start style, so the geometry for that style can read
    // its own keys.
    appearance.geometry = StartGeometry::forStartStyle(
        settings, settings.readString(Keys::Form::section, Keys::Form::startStyle,
                                      Keys::Form::startStyleDefault));
    // Only text equal to imeOn turns this on; any other stored text gives false.
    appearance.hiraganaOnFocus =
        settings.readString(Keys::Option::section, Keys::Option::imeUse,
                            Keys::Option::imeUseDefault) == Keys::Option::imeOn;
    appearance.flatButtons =
        settings.readString(Keys::Option::section, Keys::Option::btnFlat,
                            Keys::Option::btnFlatDefault) == Keys::Option::flatOn;
    // An empty folder is applied too: the dialogs then open in their own default.
    appearance.dialogFolder = fromCp932(settings.readString(
        Keys::Option::section, Keys::Option::pathName, Keys::Option::pathNameDefault));
    appearance.barTitleMode = fromCp932(settings.readString(
        Keys::Option::section, Keys::Option::barTitle, Keys::Option::barTitleDefault));
    return appearance;
}

Appearance SettingsCommands::load() const {
    // The settings file is opened anew on each call.
    return startAppearance(IniFile(m_window.options().settingsFile));
}

void SettingsCommands::saveGeometry(const StartGeometry& shown) const {
    IniFile settings(m_window.options().settingsFile);
    // Unset top and left positions are written as 0.
    settings.writeInteger(Keys::Form::section, Keys::Form::top, shown.top.value_or(0));
    settings.writeInteger(Keys::Form::section, Keys::Form::left, shown.left.value_or(0));
    // Height, width and the split width are always present in StartGeometry and are written as
    // they are.
    settings.writeInteger(Keys::Form::section, Keys::Form::height, shown.height);
    settings.writeInteger(Keys::Form::section, Keys::Form::width, shown.width);
    settings.writeInteger(Keys::Form::section, Keys::Form::splitWidth, shown.splitWidth);
}

std::optional<Appearance> SettingsCommands::showDialog(const QString& documentName) {
    // No factory set yet, or a factory that gives null, means no dialog and no appearance.
    TSetFm* dialog = m_dialog ? m_dialog() : nullptr;
    if (!dialog)
        return std::nullopt;
    // The dialog's own title rule names the document's file.
    dialog->setDocumentName(documentName);
    // Anything but Accepted gives nothing, and the dialog's choices are then not read.
    if (m_window.uiServices().execDialog(*dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog->chosenAppearance();
}
