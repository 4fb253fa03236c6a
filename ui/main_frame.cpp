#include "ui/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/main_menu.h"
#include "ui/profile_keys.h"
#include "ui/resource_ids.h"
#include "ui/vd_app.h"

namespace ui {
namespace {

constexpr int kDefaultLeft = 20;
constexpr int kDefaultTop = 10;
// Where the second field of "%04d %04d ..." begins.
constexpr std::size_t kTopFieldOffset = 5;

// No screen reaches this far; a stored number beyond it is held here, so that adding the window's
// size cannot overflow.
constexpr int kMaxCoordinate = 32767;

int ReadCoordinate(std::string_view text) {
    return std::clamp(settings::ReadProfileInteger(text), -kMaxCoordinate, kMaxCoordinate);
}

std::string FormatRect(const platform::Rect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", r.left, r.top, r.right, r.bottom);
    return text;
}

}  // namespace

CMainFrame::CMainFrame(CVdApp& app) : m_app(app) {}

CMainFrame::~CMainFrame() = default;

void CMainFrame::PreCreateWindow(CreateStruct& cs) {
    // The size follows the form, so there is nothing to maximize.
    cs.maximizeBox = false;
}

bool CMainFrame::Create() {
    CreateStruct cs;
    PreCreateWindow(cs);
    m_window = std::make_unique<platform::FrameWindow>(m_app.Platform());
    platform::FrameWindow& w = *m_window;
    w.SetMaximizeBox(cs.maximizeBox);
    // There is no document whose name the title would carry.
    w.SetTitle(kAppName);
    w.SetProgramIcon();
    w.SetMenu(MainMenu());
    w.SetAccelerators(MainAccelerators());
    // Where the window system places and stacks the windows itself, both options are greyed
    // and keep what the profile holds, for the sessions where they work.
    const auto canPlaceItself = [this] { return m_window->CanPlaceItself(); };
    w.Commands().Add(
        ID_OPTIONS_STAYONTOP, [this] { OnStayOnTop(); }, canPlaceItself);
    w.Commands().Add(
        ID_OPTIONS_SAVEPOSITION, [this] { OnSavePosition(); }, canPlaceItself);
    w.SetDestroyHandler([this] { OnDestroy(); });
    return true;
}

void CMainFrame::ActivateFrame() {
    platform::FrameWindow& w = *m_window;
    const std::string stored = m_app.GetProfileString(kWindowSizeSection, kRectKey);
    int left = kDefaultLeft;
    int top = kDefaultTop;
    if (!stored.empty()) {
        // Only the position counts: the size is the one the form gave the window.
        left = ReadCoordinate(stored);
        top = stored.size() > kTopFieldOffset
                  ? ReadCoordinate(std::string_view(stored).substr(kTopFieldOffset))
                  : 0;
    }
    const platform::Rect current = w.GetNormalRect();
    m_rcFixed = platform::Rect{left, top, left + current.Width(), top + current.Height()};
    w.SetNormalRect(m_rcFixed);
    OnGetMinMaxInfo();

    m_bSavePosition = m_app.GetProfileInt(kOptionsSection, kSavePositionKey, 0);
    m_bStayOnTop = m_app.GetProfileInt(kOptionsSection, kStayOnTopKey, 0);
    if (m_bSavePosition)
        w.CheckMenuItem(ID_OPTIONS_SAVEPOSITION, true);
    if (m_bStayOnTop) {
        w.CheckMenuItem(ID_OPTIONS_STAYONTOP, true);
        w.SetTopmost(true);
    }
    w.Show();
}

void CMainFrame::OnGetMinMaxInfo() {
    if (m_rcFixed.top != m_rcFixed.bottom && m_rcFixed.left != m_rcFixed.right) {
        m_window->FixSize(platform::Size{m_rcFixed.Width(), m_rcFixed.Height()});
    }
}

// Both options are saved only when the window closes.
void CMainFrame::OnStayOnTop() {
    platform::FrameWindow& w = *m_window;
    const bool on = !w.IsMenuItemChecked(ID_OPTIONS_STAYONTOP);
    w.CheckMenuItem(ID_OPTIONS_STAYONTOP, on);
    m_bStayOnTop = on ? 1 : 0;
    w.SetTopmost(on);
}

void CMainFrame::OnSavePosition() {
    platform::FrameWindow& w = *m_window;
    const bool on = !w.IsMenuItemChecked(ID_OPTIONS_SAVEPOSITION);
    w.CheckMenuItem(ID_OPTIONS_SAVEPOSITION, on);
    m_bSavePosition = on ? 1 : 0;
}

void CMainFrame::OnDestroy() {
    // The frame hears of the destruction first, before the view writes its part.
    m_app.BeginExitWrites();
    WriteOptions();
    if (m_bStayOnTop)
        m_window->SetTopmost(false);
}

void CMainFrame::WriteOptions() {
    platform::FrameWindow& w = *m_window;
    // The normal rectangle, so that a minimized window stores where it would come back. A window
    // that cannot learn its place leaves the stored one as it is.
    if (m_bSavePosition && w.CanPlaceItself())
        m_app.WriteProfileString(kWindowSizeSection, kRectKey, FormatRect(w.GetNormalRect()));
    m_app.WriteProfileInt(kOptionsSection, kSavePositionKey, m_bSavePosition);
    m_app.WriteProfileInt(kOptionsSection, kStayOnTopKey, m_bStayOnTop);
}

}  // namespace ui
