/*
 * Creates a QApplication when the process has none and keeps it until the session object ends.
 */
#include "platform/testing/gui_session.h"

#include <QApplication>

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

}  // namespace platform::test
