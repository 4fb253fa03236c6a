// The sections and keys of the profile file that the window program reads and writes, in one
// place, so that the file's layout can be read off here. The user-defined symbols keep theirs
// in settings/user_symbol_store.h.
#pragma once

namespace ui {

inline constexpr const char* kOptionsSection = "Options";
inline constexpr const char* kStayOnTopKey = "StayOnTop";
inline constexpr const char* kSavePositionKey = "SavePosition";
inline constexpr const char* kMassOrIsotopeKey = "MassOrIsotope";
inline constexpr const char* kExactMassKey = "ExactMass";
inline constexpr const char* kGridKey = "Grid";

inline constexpr const char* kWindowSizeSection = "Window Size";
inline constexpr const char* kRectKey = "Rect";

inline constexpr const char* kHistorySection = "History";  // keys "0" ... "49"

// The framework's own, kept as it found them.
inline constexpr const char* kRecentFileSection = "Recent File List";  // keys "File1" ...
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kPreviewPagesKey = "PreviewPages";

}  // namespace ui
