#pragma once

#include <array>
#include <string_view>

// Every section and key of the settings files, with the defaults their readers use and
// the fixed words of the on/off and choice keys. Texts are code page 932 bytes.
namespace SettingsKeys {

// Window geometry and the start position (settings file).
namespace Form {
inline constexpr std::string_view section = "Form";

inline constexpr std::string_view startStyle = "StartStyle";
inline constexpr std::string_view top = "Top";
inline constexpr std::string_view left = "Left";
inline constexpr std::string_view height = "Height";
inline constexpr std::string_view width = "Width";
inline constexpr std::string_view splitWidth = "SplitWidth";

// Start options: stored position and size, centred with stored size, fixed at 0,0.
inline constexpr std::string_view startOption1 = "Option1";
inline constexpr std::string_view startOption2 = "Option2";
inline constexpr std::string_view startOption3 = "Option3";
// Start-up and the settings dialog read StartStyle with different defaults.
inline constexpr std::string_view startStyleDefault = startOption3;
inline constexpr std::string_view startStyleDialogDefault = startOption1;

inline constexpr int topDefault = 100;
inline constexpr int leftDefault = 200;
inline constexpr int heightDefault = 450;
inline constexpr int widthDefault = 600;
inline constexpr int splitWidthDefault = 150;
} // namespace Form

// Fonts and colours of the title list and the editors (settings file).
namespace Font {
inline constexpr std::string_view section = "Font";

inline constexpr std::string_view listFont = "ListFont";
inline constexpr std::string_view listSize = "ListSize";
inline constexpr std::string_view listStyle = "ListStyle";
inline constexpr std::string_view memoFont = "MemoFont";
inline constexpr std::string_view memoSize = "MemoSize";
inline constexpr std::string_view memoStyle = "MemoStyle";
inline constexpr std::string_view listFontColor = "ListFontColor";
inline constexpr std::string_view listBackColor = "ListBackColor";
inline constexpr std::string_view memoFontColor = "MemoFontColor";
inline constexpr std::string_view memoBackColor = "MemoBackColor";

// "ＭＳ ゴシック" (full-width M and S, an ASCII blank, katakana) in code page 932.
inline constexpr std::string_view faceDefault =
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
// Sizes are stored as text and converted strictly by their readers.
inline constexpr std::string_view sizeDefault = "10";
inline constexpr std::string_view styleDefault = "";

// Style texts; empty is regular. Compared exactly, letter case included.
inline constexpr std::string_view styleBold = "fsBold";
inline constexpr std::string_view styleItalic = "fsItalic";
inline constexpr std::string_view styleBoldItalic = "fsBold,fsItalic";

// Colours are 0x00BBGGRR: black text on pale yellow (red 255, green 255, blue 217).
inline constexpr int fontColorDefault = 0;
inline constexpr int backColorDefault = 14286847; // 0x00D9FFFF
} // namespace Font

// Program options (settings file).
namespace Option {
inline constexpr std::string_view section = "Option";

inline constexpr std::string_view imeUse = "IMEUse";
inline constexpr std::string_view btnFlat = "BtnFlat";
inline constexpr std::string_view pathName = "PathName";
inline constexpr std::string_view barTitle = "BarTitle";
inline constexpr std::string_view pathWord = "PathWord";
// Scramble keys: read only, their built-in values are the defaults.
inline constexpr std::string_view fileKey = "FileKey";
inline constexpr std::string_view passKey = "PassKey";

// Only the "on" word of each pair counts; anything else, the empty default included,
// is off.
inline constexpr std::string_view imeOn = "IMEON";
inline constexpr std::string_view imeOff = "IMEOFF";
inline constexpr std::string_view flatOn = "FlatON";
inline constexpr std::string_view flatOff = "FlatOFF";
inline constexpr std::string_view hidePath = "HidePath";
inline constexpr std::string_view showPath = "ShowPath";

inline constexpr std::string_view imeUseDefault = "";
inline constexpr std::string_view btnFlatDefault = "";
inline constexpr std::string_view pathNameDefault = "";
inline constexpr std::string_view barTitleDefault = "";
inline constexpr std::string_view pathWordDefault = ""; // no password set
} // namespace Option

// Recently opened files (history file, named after the executable).
namespace History {
inline constexpr std::string_view section = "History";

inline constexpr std::size_t slotCount = 10;
// File0 is the most recent.
inline constexpr std::array<std::string_view, slotCount> files = {
    "File0", "File1", "File2", "File3", "File4", "File5", "File6", "File7", "File8", "File9"};
inline constexpr std::string_view fileDefault = "";
} // namespace History

} // namespace SettingsKeys
