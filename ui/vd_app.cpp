#include "ui/vd_app.h"

#include "ui/about_dlg.h"
#include "ui/hints_dlg.h"
#include "ui/main_frame.h"
#include "ui/profile_keys.h"
#include "ui/resource_ids.h"
#include "ui/vd_doc.h"
#include "ui/vd_view.h"

namespace ui {
namespace {

std::string RecentFileKey(int index) {
    return "File" + std::to_string(index + 1);
}

}  // namespace

CVdApp::CVdApp(platform::Application& platform, settings::Profile& profile)
    : m_platform(platform), m_profile(profile) {}

// A run that never reached ExitInstance still keeps what its window wrote on the way out.
CVdApp::~CVdApp() {
    m_profile.EndBatch();
}

bool CVdApp::InitInstance() {
    m_platform.SetName(kAppName);
    m_platform.SetDesktopEntry(kDesktopEntry);
    // Controls take the desktop's own look, so no style needs registering before the window.
    LoadStdProfileSettings();
    if (!OnFileNew()) {
        m_platform.MessageBox("Failed to create empty document.");
        m_pView.reset();
        m_pMainFrame.reset();
        m_pDoc.reset();
    }
    // The command line is not looked at.
    return true;
}

int CVdApp::Run() {
    // Without a main window there is nothing to wait for.
    if (!m_pMainFrame || m_pMainFrame->Window().IsDestroyed())
        return m_nExitCode;
    m_nExitCode = m_platform.Run();
    return m_nExitCode;
}

int CVdApp::ExitInstance() {
    // The exit's writes hold the history and the options of the whole run: when they cannot be
    // written the user is told now, rather than finding them gone at the next start.
    if (!WriteAtExit() && m_profile.LastWriteFailure())
        m_platform.MessageBox(m_profile.LastWriteFailure()->Message());
    return m_nExitCode;
}

bool CVdApp::WriteAtExit() {
    SaveStdProfileSettings();
    return m_profile.EndBatch();
}

// The window is only read: the program may go on for a moment, in the middle of a calculation
// perhaps, before the toolkit ends it.
void CVdApp::OnDisplayLost() {
    if (!m_pMainFrame->Window().IsDestroyed()) {
        BeginExitWrites();
        m_pMainFrame->WriteOptions();
        m_pView->WriteState();
    }
    // No one is left to be told of a write that failed.
    WriteAtExit();
}

void CVdApp::BeginExitWrites() {
    m_profile.BeginBatch();
}

bool CVdApp::OnFileNew() {
    m_pDoc = std::make_unique<CVdDoc>();
    m_pMainFrame = std::make_unique<CMainFrame>(*this);
    if (!m_pMainFrame->Create())
        return false;
    m_pView = std::make_unique<CVdView>(*this, *m_pMainFrame);
    if (!m_pView->Create())
        return false;
    RegisterAppCommands();
    m_pView->OnInitialUpdate();
    m_pMainFrame->ActivateFrame();
    return true;
}

void CVdApp::RegisterAppCommands() {
    platform::FrameWindow& frame = m_pMainFrame->Window();
    // Exit closes the main window, which ends the run; so does the session's request to end,
    // which stops a running calculation first.
    frame.Commands().Add(ID_APP_EXIT, [&frame] { frame.Close(); });
    m_platform.SetEndRequestHandler([&frame] { frame.Close(); },
                                    [this] { m_pView->StopCalculation(); });
    m_platform.SetDisplayLostHandler([this] { OnDisplayLost(); });
    frame.Commands().Add(ID_APP_ABOUT, [this] { OnAppAbout(); });
    frame.Commands().Add(ID_HELP_HINTS, [this] { OnHints(); });
}

void CVdApp::OnAppAbout() {
    CAboutDlg about(m_pMainFrame->Window());
    about.DoModal();
}

void CVdApp::OnHints() {
    CHintsDlg hints(m_pMainFrame->Window());
    hints.DoModal();
}

void CVdApp::LoadStdProfileSettings() {
    for (int i = 0; i < kRecentFiles; ++i)
        m_recentFiles[i] = GetProfileString(kRecentFileSection, RecentFileKey(i));
    m_nPreviewPages = GetProfileInt(kSettingsSection, kPreviewPagesKey, 0);
}

void CVdApp::SaveStdProfileSettings() {
    // The list is written afresh: what the user added to the section besides File1..File4 goes.
    m_profile.RemoveProfileSection(kRecentFileSection);
    for (int i = 0; i < kRecentFiles; ++i) {
        if (!m_recentFiles[i].empty())
            WriteProfileString(kRecentFileSection, RecentFileKey(i), m_recentFiles[i]);
    }
    if (m_nPreviewPages != 0)
        WriteProfileInt(kSettingsSection, kPreviewPagesKey, m_nPreviewPages);
}

int CVdApp::GetProfileInt(std::string_view section, std::string_view key, int defaultValue) const {
    return m_profile.GetProfileInt(section, key, defaultValue);
}

std::string CVdApp::GetProfileString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
    return m_profile.GetProfileString(section, key, defaultValue);
}

// Nobody looks at the outcome of a write: a file that cannot be written keeps its old values.
void CVdApp::WriteProfileInt(std::string_view section, std::string_view key, int value) {
    m_profile.WriteProfileInt(section, key, value);
}

void CVdApp::WriteProfileString(std::string_view section, std::string_view key,
                                std::string_view value) {
    m_profile.WriteProfileString(section, key, value);
}

}  // namespace ui
