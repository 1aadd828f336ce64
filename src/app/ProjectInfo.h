#pragma once

// Who makes Folimar and where to reach them, as the about box shows and opens them.
namespace ProjectInfo {

inline constexpr const char* makerName = "Folimar開発";
inline constexpr const char* homePageName = "Folimarのページ";
inline constexpr const char* contactAddress = "folimar@example.org";
inline constexpr const char* homePageAddress = "https://folimar.example.org/";

} // namespace ProjectInfo
