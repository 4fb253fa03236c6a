#include "platform/testing/gui_session.h"

#include <QApplication>
#include <QPalette>

namespace platform::test {

struct GuiSession::App {
    // QApplication keeps references to argc and argv, so they are members declared before it and
    // outlive it.
    int argc = 1;
    char name[8] = "valdron";
    char* argv[2] = {name, nullptr};
    QApplication app{argc, argv};
};

GuiSession::GuiSession() {
    if (QCoreApplication::instance() == nullptr)
        m_app = std::make_unique<App>();
}

GuiSession::~GuiSession() = default;

struct DarkPalette::Saved {
    QPalette palette = QApplication::palette();
};

DarkPalette::DarkPalette() : m_saved(std::make_unique<Saved>()) {
    QPalette dark = m_saved->palette;
    const QColor text(kText.r, kText.g, kText.b);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, text);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(kWindow.r, kWindow.g, kWindow.b));
    QApplication::setPalette(dark);
}

DarkPalette::~DarkPalette() {
    QApplication::setPalette(m_saved->palette);
}

void SayTheDisplayIsLost() {
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
}

}  // namespace platform::test
