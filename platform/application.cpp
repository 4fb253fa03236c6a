#include "platform/application.h"

#include <QActionGroup>
#include <QApplication>
#include <QEventLoop>

#include "platform/frame_window_impl.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

int g_argc = 1;
char g_programName[] = "valdron";
char* g_argv[] = {g_programName, nullptr};

}  // namespace

struct Application::Impl {
    std::unique_ptr<QApplication> owned;
    std::string name;
    std::unique_ptr<Prompts> prompts;
    int exitCode = 0;
    bool quitRequested = false;
    bool running = false;
    int pumpDepth = 0;
    std::function<void(Dialog&)> dialogShown;
    std::unique_ptr<QActionGroup> shortcuts;
};

Application::Application() : m_impl(std::make_unique<Impl>()) {
    if (!QApplication::instance())
        m_impl->owned = std::make_unique<QApplication>(g_argc, g_argv);
    // The main window's destruction ends the run, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    m_impl->prompts = MakeNativePrompts();
    m_impl->shortcuts = std::make_unique<QActionGroup>(nullptr);
    m_impl->shortcuts->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
}

Application::~Application() = default;

void Application::SetName(std::string_view name) {
    m_impl->name = std::string(name);
    QApplication::setApplicationName(ToQt(name));
}

const std::string& Application::Name() const {
    return m_impl->name;
}

void Application::SetPrompts(std::unique_ptr<Prompts> prompts) {
    m_impl->prompts = std::move(prompts);
}

Prompts& Application::GetPrompts() {
    return *m_impl->prompts;
}

void Application::MessageBox(std::string_view text) {
    m_impl->prompts->ShowMessage(m_impl->name, text);
}

void Application::SetDialogShownHook(std::function<void(Dialog&)> hook) {
    m_impl->dialogShown = std::move(hook);
}

void Application::DialogShown(Dialog& dialog) {
    // A copy: the hook may install another one while it runs.
    if (std::function<void(Dialog&)> hook = m_impl->dialogShown)
        hook(dialog);
}

int Application::Run() {
    if (m_impl->quitRequested)
        return m_impl->exitCode;
    m_impl->running = true;
    const int code = QApplication::exec();
    m_impl->running = false;
    return code;
}

void Application::Quit(int exitCode) {
    m_impl->exitCode = exitCode;
    m_impl->quitRequested = true;
    // Outside the loop the toolkit would keep the request and end every later modal loop at
    // once, so that no dialog of a later run in this process could be shown.
    if (m_impl->running)
        QApplication::exit(exitCode);
}

void Application::PumpMessages() {
    // Keys reach the controls untranslated meanwhile, so no shortcut starts a command in the
    // middle of the computation that pumps.
    m_impl->shortcuts->setEnabled(false);
    ++m_impl->pumpDepth;
    QApplication::processEvents(QEventLoop::AllEvents);
    --m_impl->pumpDepth;
    m_impl->shortcuts->setEnabled(m_impl->pumpDepth == 0);
}

namespace detail {

QActionGroup& PumpedOffShortcuts(Application& app) {
    return *app.impl().shortcuts;
}

}  // namespace detail

}  // namespace platform
