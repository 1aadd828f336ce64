#pragma once

// Who makes Folimar, where to reach them and under which license, as the about box and
// `folimar --version` show them.
namespace ProjectInfo {

inline constexpr const char* makerName = "Folimar開発";
inline constexpr const char* homePageName = "Folimarのページ";
inline constexpr const char* contactAddress = "folimar@example.org";
inline constexpr const char* homePageAddress = "https://folimar.example.org/";
// The build checks that this is the project's version (CMakeLists.txt).
inline constexpr const char* version = "1.3";
inline constexpr const char* copyright = "Copyright (c) The Folimar authors";
// SPDX identifier; the text is LICENSE.
inline constexpr const char* license = "MIT";

} // namespace ProjectInfo
