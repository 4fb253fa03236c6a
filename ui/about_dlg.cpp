/*
 * Shows a small modal box from a constant control table and closes it when its one button, the
 * owner-drawn picture, is clicked. The constructor gives the dialog its template and two handlers.
 * Once DoModal runs it, the init handler loads the picture into the button, and the click handler
 * ends the dialog.
 */
#include "ui/about_dlg.h"

#include "ui/resource_ids.h"

namespace ui {
namespace {

// The names of the templates: ControlKind, the control styles, kNoControlId and the button IDs.
using namespace platform;

constexpr platform::ControlTemplate kControls[] = {
    {kNoControlId, ControlKind::Static, "V A L D R O N 3 2   v1.60", kAlignCenter, 32, 7, 115, 8},
    // The caption names the pictures; Enter presses it, as the only button of the box.
    {IDC_ABOUT_PICTURE, ControlKind::PushButton, "VD32", kTabStop | kDefaultButton | kOwnerDraw,
     151, 4, 14, 16},
    {kNoControlId, ControlKind::BlackFrame, "", kStyleNone, 5, 27, 170, 83},
    {kNoControlId, ControlKind::Static, "Copyright (C) 2026 The VALDRON Authors", kAlignCenter, 10,
     47, 160, 8},
    {kNoControlId, ControlKind::Static, "[VERSION FOR 32BIT-WINDOWS]", kAlignCenter, 9, 59, 160, 8},
    {kNoControlId, ControlKind::Static, "-->  program to calculate mol masses  <--", kAlignCenter,
     9, 70, 160, 8},
    {kNoControlId, ControlKind::Static, "Comments, wishes and bug reports are welcome",
     kAlignCenter, 10, 87, 160, 8},
    {kNoControlId, ControlKind::Static, "through the VALDRON issue tracker.", kAlignCenter, 9, 99,
     160, 8},
};

constexpr platform::DialogTemplate kAboutBox{
    "ABOUT",  180, 117, "MS Sans Serif", 8, platform::kDialogCaption | platform::kDialogCentred,
    kControls};

}  // namespace

const platform::DialogTemplate& CAboutDlg::Template() {
    return kAboutBox;
}

CAboutDlg::CAboutDlg(platform::FrameWindow& owner) : m_dialog(kAboutBox, &owner) {
    // Both handlers capture this, so the object must stay at its address for as long as the dialog
    // can call them.
    m_dialog.SetInitHandler([this] { OnInitDialog(); });
    m_dialog.SetNotifyHandler(IDC_ABOUT_PICTURE, platform::Notification::Clicked,
                              [this] { OnPicture(); });
}

int CAboutDlg::DoModal() {
    return m_dialog.DoModal();
}

void CAboutDlg::OnInitDialog() {
    // The ID ties together the template row, this call and the click handler, so the three must
    // change together.
    m_button.AutoLoad(IDC_ABOUT_PICTURE, m_dialog);
}

void CAboutDlg::OnPicture() {
    // The button has its own ID, not kIdOk, so the OK result has to be given here.
    m_dialog.EndDialog(platform::kIdOk);
}

}  // namespace ui
