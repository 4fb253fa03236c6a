// The application object: start-up and exit of the window program, the framework's own settings,
// and the profile operations that every window uses.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "settings/profile.h"
#include "settings/user_symbol_store.h"

namespace ui {

class CMainFrame;
class CVdDoc;
class CVdView;

// The name of the program: caption of every message box and the main window's title.
inline constexpr const char* kAppName = "VALDRON";
// The desktop entry installed with the program, resources/<kDesktopEntry>.desktop.
inline constexpr const char* kDesktopEntry = "org.valdron.Valdron";

class CVdApp {
  public:
    CVdApp(platform::Application& platform, settings::Profile& profile);
    ~CVdApp();
    CVdApp(const CVdApp&) = delete;
    CVdApp& operator=(const CVdApp&) = delete;

    // Builds the document, the main window and its form. Always true: when they cannot be made,
    // the user is told, and Run finds no window to wait for.
    bool InitInstance();
    // The message loop, until the main window is gone.
    int Run();
    // Writes the framework's settings back; the result is the program's exit code.
    int ExitInstance();

    int GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::string GetProfileString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue = {}) const;
    void WriteProfileInt(std::string_view section, std::string_view key, int value);
    void WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
    // The writes of the exit, from the main window's destruction to ExitInstance, become one
    // replacement of the profile file.
    void BeginExitWrites();

    // The user-defined symbols, kept in this program's profile file: a view of the profile,
    // made anew at each call, whose write failures are the profile's own.
    settings::UserSymbolStore UserSymbols() const { return settings::UserSymbolStore(m_profile); }

    // The two commands of the Help menu.
    void OnAppAbout();
    void OnHints();

    platform::Application& Platform() const { return m_platform; }
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }
    CVdView* View() const { return m_pView.get(); }

  private:
    static constexpr int kRecentFiles = 4;

    void LoadStdProfileSettings();
    void SaveStdProfileSettings();
    // SaveStdProfileSettings, and the exit's writes made as one; false when they failed.
    bool WriteAtExit();
    // The display is gone and the program is about to end: what the window writes as it closes
    // and what ExitInstance writes are written now.
    void OnDisplayLost();
    // The framework's New command: document, frame, view, initial update, first showing.
    bool OnFileNew();
    void RegisterAppCommands();

    platform::Application& m_platform;
    settings::Profile& m_profile;
    std::array<std::string, kRecentFiles> m_recentFiles;
    int m_nPreviewPages = 0;
    int m_nExitCode = 0;
    std::unique_ptr<CVdDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CVdView> m_pView;
};

}  // namespace ui
