// The numeric IDs of the program's resources, commands and controls.
#pragma once

namespace ui {

// The single-document template: menu, accelerators, icon and title share this ID.
inline constexpr int IDR_MAINFRAME = 2;
// The main form.
inline constexpr int IDD_VD_FORM = 101;

// Commands of the menu and the keyboard shortcuts.
inline constexpr int ID_OPTIONS_STAYONTOP = 32775;
inline constexpr int ID_COMMANDS_CLEAR = 32776;
inline constexpr int ID_COMMANDS_CALCULATE = 32777;
inline constexpr int ID_COMMANDS_COPY = 32778;
inline constexpr int ID_OPTIONS_SAVEPOSITION = 32779;
inline constexpr int ID_COMMANDS_DELETEHISTORY = 32780;
inline constexpr int ID_HELP_HINTS = 32781;
inline constexpr int ID_OPTIONS_USERSYMBOLS = 32782;
inline constexpr int ID_OPTIONS_EXACTMASS = 32783;
inline constexpr int ID_OPTIONS_MASSPERCENT = 32784;
inline constexpr int ID_OPTIONS_ISOTOPE = 32785;
inline constexpr int ID_COMMANDS_DISPLAYISOTOPE = 32786;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;

// Controls of the main form.
inline constexpr int IDC_FORMULA = 1000;
inline constexpr int IDC_MASS = 1004;
inline constexpr int IDC_EXACT = 1008;
inline constexpr int IDC_MASSPERCENT = 1018;
inline constexpr int IDC_ISOTOPE = 1019;
inline constexpr int IDC_DISPLAY = 1022;
inline constexpr int IDC_FORMULA_LABEL = 1023;
inline constexpr int IDC_MASS_LABEL = 1024;
inline constexpr int IDC_PROGRESS = 1031;
inline constexpr int IDC_RESULTLIST = 3074;

// The isotope distribution diagram and the controls of its template.
inline constexpr int IDD_ISOTOPE_DIAGRAM = 112;
inline constexpr int IDC_DIAGRAM_FORMULA = 1009;
inline constexpr int IDC_DIAGRAM_FRAME = 1026;
inline constexpr int IDC_PANEL_BORDER = 1027;
inline constexpr int IDC_SHOWHIDE = 1028;
inline constexpr int IDC_ENTRIES = 1030;
inline constexpr int IDC_ENTRIES_LABEL = 1031;
inline constexpr int IDC_PLOTFILE = 1032;
inline constexpr int IDC_GRID = 1033;
inline constexpr int IDC_METAFILE = 1034;
inline constexpr int IDC_PEAKLIST = 3074;

// The About box, the hints and the two dialogs of the user-defined symbols.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_HINTS = 105;
inline constexpr int IDD_USERSYMBOLS = 107;
inline constexpr int IDD_RENAMESYMBOL = 108;
inline constexpr int IDC_ABOUT_PICTURE = 1003;
inline constexpr int IDC_SYMBOL_NAME = 1009;
inline constexpr int IDC_SYMBOL_FORMULA = 1010;
inline constexpr int IDC_SYMBOL_RENAME = 1012;
inline constexpr int IDC_SYMBOL_DELETE = 1013;
inline constexpr int IDC_SYMBOL_COUNT = 1015;
inline constexpr int IDC_SYMBOL_CLOSE = 1016;
inline constexpr int IDC_SYMBOL_LIST = 3075;
// In the rename dialog the two fields are the other way round.
inline constexpr int IDC_RENAME_OLDNAME = 1009;
inline constexpr int IDC_RENAME_NEWNAME = 1010;

}  // namespace ui
