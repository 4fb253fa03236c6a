#include "platform/application.h"

#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "files/default_signals.h"
#include "files/removed_on_signal.h"
#include "platform/frame_window_impl.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

int g_argc = 1;
char g_programName[] = "valdron";
char* g_argv[] = {g_programName, nullptr};

constexpr const char* kRunWithoutDisplay =
    "To run it without a screen, start a virtual display and a window manager first:\n"
    "    Xvfb :99 -screen 0 1024x768x24 & export DISPLAY=:99\n"
    "    openbox &\n"
    "and start it again (see \"Seeing the window without a display\" in the README).\n";

// What the toolkit says while it comes up is held back: when it finds no display it ends the
// process with an abort, after advice to reinstall the program that does not apply.
struct HeldMessage {
    QtMsgType type;
    // The context's strings point into the program's constant data.
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};

QtMessageHandler g_previousHandler = nullptr;
std::vector<HeldMessage>* g_heldMessages = nullptr;

// The first platform plugin that the toolkit looked for and did not find, as its messages name
// it; empty when it found every one it tried.
QString MissingPlugin(const std::vector<HeldMessage>& held) {
    static const QRegularExpression notFound(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]+)\""));
    for (const HeldMessage& m : held) {
        if (const QRegularExpressionMatch match = notFound.match(m.text); match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// Where Debian packages a plugin that it does not install with the toolkit.
const char* PluginPackage(const QString& plugin) {
    return plugin.startsWith(QLatin1String("wayland")) ? " (on Debian, install qt6-wayland)" : "";
}

// Whether the X11 plugin tried to reach its display: the toolkit tries the platforms in turn,
// and the one that it names in its messages is the one that failed.
bool TriedX11(const std::vector<HeldMessage>& held) {
    return std::any_of(held.begin(), held.end(), [](const HeldMessage& m) {
        return m.text.startsWith(QLatin1String("could not connect to display"));
    });
}

void HoldOrExit(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        g_heldMessages->push_back(HeldMessage{type, context.file, context.line, context.function,
                                              context.category, message});
        return;
    }
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    // The toolkit tries its platforms in turn: X11 when its messages say so, or when there is
    // no Wayland display to try.
    const bool triedX11 = TriedX11(*g_heldMessages) || wayland.isEmpty();
    if (const QString missing = MissingPlugin(*g_heldMessages); !missing.isEmpty()) {
        // The display may be fine: what is missing is the toolkit's way of reaching it.
        std::fprintf(stderr, "%s: the toolkit's plugin for \"%s\" displays is not installed%s.\n",
                     g_programName, qPrintable(missing), PluginPackage(missing));
    } else {
        if (x11.isEmpty() && wayland.isEmpty()) {
            std::fprintf(stderr,
                         "%s: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n",
                         g_programName);
        } else if (triedX11 && x11.isEmpty()) {
            std::fprintf(stderr, "%s: no X display was found (DISPLAY is not set).\n",
                         g_programName);
        } else {
            std::fprintf(stderr, "%s: the display \"%s\" could not be opened.\n", g_programName,
                         (triedX11 ? x11 : wayland).constData());
        }
        std::fputs(kRunWithoutDisplay, stderr);
    }
    std::fflush(stderr);
    std::_Exit(1);
}

std::unique_ptr<QApplication> StartToolkit() {
    // Windows are laid out in dialog units, which follow the font: a desktop that scales its
    // text by a fraction (125 %, 150 %) makes them larger through the font, and only whole
    // multiples (200 %) scale the pixels. Scaled by a fraction, one-pixel lines and frames would
    // fall on one or two rows of the screen, or on none.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
    std::vector<HeldMessage> held;
    g_heldMessages = &held;
    g_previousHandler = qInstallMessageHandler(HoldOrExit);
    auto app = std::make_unique<QApplication>(g_argc, g_argv);
    qInstallMessageHandler(g_previousHandler);
    g_heldMessages = nullptr;
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category),
                          m.text);
    return app;
}

// The keyboard focus shows as the dotted rectangle that the lists draw round their focused row,
// on every control that takes the focus; the toolkit's own mark is a faint tint.
class DottedFocusStyle : public QProxyStyle {
  public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameFocusRect)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.color(QPalette::WindowText), 1, Qt::DotLine));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// Some of the toolkit's drawing leaves the upper halves of the vector registers in use, and
// until they are cleared every SSE instruction pays for merging them: the isotope levels ran
// three to four times slower between pumps in the window than in valdron-calc. Clearing them
// after each pump gives the computation the speed it has anywhere else.
#if defined(__x86_64__)
[[gnu::target("avx")]] void ZeroUpperHalves() {
    _mm256_zeroupper();
}
#endif

void ClearUpperVectorState() {
#if defined(__x86_64__)
    static const bool haveAvx = __builtin_cpu_supports("avx");
    if (haveAvx)
        ZeroUpperHalves();
#endif
}

// The signals by which a session or a user asks a program to end (Ctrl+C in the terminal that
// started it among them), and the pipe by which their handler hands them to the message loop: a
// handler may do little more than write.
constexpr std::array<int, 3> kEndSignals{SIGTERM, SIGHUP, SIGINT};
int g_endPipe[2] = {-1, -1};
// Set while a request waits for the message loop to read it. A program whose loop never comes to
// it, one that hangs, ends at the second request as it would have ended at the first.
volatile std::sig_atomic_t g_endRequestWaiting = 0;

// The signal's default action, now: the program ends as it would have without the watch. Safe in
// a signal handler.
void EndAsSignalled(int signal) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

extern "C" void HandOverEndSignal(int signal) {
    if (g_endRequestWaiting) {
        // The loop may be in the middle of writing a file: its temporary file goes with it.
        files::RemoveWatchedFileNow();
        return EndAsSignalled(signal);
    }
    g_endRequestWaiting = 1;
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &byte, 1);
    errno = saved;
}

// Hands the end signals to `onSignal` while it lives, where they still have their default
// action; another action, which someone set on purpose, is left alone.
class EndSignalWatch {
  public:
    explicit EndSignalWatch(std::function<void(int)> onSignal) {
        if (g_endPipe[0] < 0 && ::pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_endPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [onSignal] {
            unsigned char byte = 0;
            while (::read(g_endPipe[0], &byte, 1) == 1) {
                g_endRequestWaiting = 0;
                onSignal(byte);
            }
        });
        m_signals.emplace(kEndSignals, HandOverEndSignal);
    }

    EndSignalWatch(const EndSignalWatch&) = delete;
    EndSignalWatch& operator=(const EndSignalWatch&) = delete;

    // What lives as long as the watch: a call queued for it is dropped with it.
    QObject* Context() const { return m_notifier.get(); }

  private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Given back before the notifier goes.
    std::optional<files::DefaultSignalsTaken> m_signals;
};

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
    std::function<void()> endRequested;
    std::function<void()> stopRequested;
    std::function<void()> displayLost;
    std::unique_ptr<QActionGroup> shortcuts;
};

namespace {

// How many times the session's request is looked at again while dialogs close, at the most,
// and how long it waits each time while a computation is asked to stop: a session gives a
// program some seconds before it kills it.
constexpr int kMaxEndTries = 50;
constexpr int kStopWaitMs = 100;

// The session's request to end, carried out as the user would end the program: a computation
// is stopped as STOP stops it and a modal dialog is cancelled as Escape cancels it, and once
// every dialog's loop has returned, the end is asked for. With a computation or a dialog that
// does not go, the signal takes its default action.
void EndOnRequest(Application::Impl& impl, QObject* context, int signal, int tries) {
    if (tries > kMaxEndTries)
        return EndAsSignalled(signal);
    int waitMs = 0;
    if (impl.pumpDepth > 0) {
        if (impl.stopRequested)
            impl.stopRequested();
        waitMs = kStopWaitMs;
    } else {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && QThread::currentThread()->loopLevel() <= 1)
            return impl.endRequested();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else if (modal)
            return EndAsSignalled(signal);
    }
    QTimer::singleShot(waitMs, context, [&impl, context, signal, tries] {
        EndOnRequest(impl, context, signal, tries + 1);
    });
}

// The toolkit's last words when its display goes: it says so and ends the process at once,
// with nothing the program could hook but the message itself. The X11 plugin says it on the
// main thread, from inside the message loop; the Wayland plugin on its own thread.
bool SaysDisplayIsLost(const QString& message) {
    return message.startsWith(QLatin1String("The X11 connection broke")) ||
           message.startsWith(QLatin1String("The Wayland connection"));
}

// How long the toolkit's own thread holds the end back while the main thread runs the handler.
constexpr int kDisplayLostWaitMs = 2000;

std::atomic<Application::Impl*> g_watchedForDisplayLoss = nullptr;
QtMessageHandler g_handlerBeforeWatch = nullptr;

// On the main thread, once: what the handler does may make the toolkit speak again.
void RunDisplayLostHandler() {
    if (Application::Impl* impl = g_watchedForDisplayLoss.exchange(nullptr))
        impl->displayLost();
}

void NoticeDisplayLoss(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Never null: where no handler was installed, the toolkit hands back its default one.
    g_handlerBeforeWatch(type, context, message);
    if (!SaysDisplayIsLost(message) || !g_watchedForDisplayLoss)
        return;
    if (QThread::currentThread() == qApp->thread())
        return RunDisplayLostHandler();
    // The main thread may say it too before it gets to the handler, and then runs it there. One
    // that is blocked for good does not keep the program from ending.
    auto ran = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        qApp,
        [ran] {
            RunDisplayLostHandler();
            ran->release();
        },
        Qt::QueuedConnection);
    ran->tryAcquire(1, kDisplayLostWaitMs);
}

// Hands the toolkit's word that the display is lost to the impl's handler while it lives.
class DisplayLossWatch {
  public:
    explicit DisplayLossWatch(Application::Impl& impl) {
        g_watchedForDisplayLoss = &impl;
        g_handlerBeforeWatch = qInstallMessageHandler(NoticeDisplayLoss);
    }
    // The handler before stays known: a thread that is in the middle of a message still
    // forwards it there.
    ~DisplayLossWatch() {
        g_watchedForDisplayLoss = nullptr;
        qInstallMessageHandler(g_handlerBeforeWatch);
    }
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

}  // namespace

Application::Application() : m_impl(std::make_unique<Impl>()) {
    if (!QApplication::instance())
        m_impl->owned = StartToolkit();
    // The main window's destruction ends the run, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!dynamic_cast<DottedFocusStyle*>(QApplication::style()))
        QApplication::setStyle(new DottedFocusStyle);
    QApplication::setWindowIcon(detail::ProgramIcon());
    m_impl->prompts = MakeNativePrompts();
    m_impl->shortcuts = std::make_unique<QActionGroup>(nullptr);
    m_impl->shortcuts->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
}

Application::~Application() = default;

void Application::SetName(std::string_view name) {
    m_impl->name = std::string(name);
    QApplication::setApplicationName(ToQt(name));
}

void Application::SetDesktopEntry(std::string_view name) {
    QGuiApplication::setDesktopFileName(ToQt(name));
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

void Application::SetEndRequestHandler(std::function<void()> end, std::function<void()> stop) {
    m_impl->endRequested = std::move(end);
    m_impl->stopRequested = std::move(stop);
}

void Application::SetDisplayLostHandler(std::function<void()> lost) {
    m_impl->displayLost = std::move(lost);
}

int Application::Run() {
    if (m_impl->quitRequested)
        return m_impl->exitCode;
    std::optional<EndSignalWatch> watch;
    if (m_impl->endRequested) {
        watch.emplace(
            [this, &watch](int signal) { EndOnRequest(*m_impl, watch->Context(), signal, 0); });
    }
    std::optional<DisplayLossWatch> displayWatch;
    if (m_impl->displayLost)
        displayWatch.emplace(*m_impl);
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
    ClearUpperVectorState();
    --m_impl->pumpDepth;
    m_impl->shortcuts->setEnabled(m_impl->pumpDepth == 0);
}

namespace detail {

QActionGroup& PumpedOffShortcuts(Application& app) {
    return *app.impl().shortcuts;
}

}  // namespace detail

}  // namespace platform
