/*
 * Plays the user's part from inside the program: sends key and wheel events, clicks buttons and
 * answers message boxes. Events go straight to a widget with sendEvent, so their handlers have run
 * when the call returns. The message box is different: it blocks its caller, so the answer is
 * armed beforehand and given from a timer.
 */
#include "platform/simulated_input.h"

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWheelEvent>

#include "platform/control_host_impl.h"
#include "platform/frame_window_impl.h"

namespace platform {
namespace {

Qt::KeyboardModifiers ToQtModifiers(unsigned modifiers) {
    Qt::KeyboardModifiers result = Qt::NoModifier;
    if (modifiers & kModShift)
        result |= Qt::ShiftModifier;
    if (modifiers & kModCtrl)
        result |= Qt::ControlModifier;
    if (modifiers & kModAlt)
        result |= Qt::AltModifier;
    return result;
}

// The window remembers its focus widget even while it is not the active window. Without one, the
// root gets the keys; with no root there is no target, and SendKey does nothing.
QWidget* FocusTarget(const ControlHost::Impl& host) {
    if (!host.root)
        return nullptr;
    QWidget* focus = host.root->window()->focusWidget();
    return focus ? focus : host.root.data();
}

void SendKey(QWidget* target, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// The text a key event carries beside its key code. With Ctrl or Alt, and for keys not listed
// here, it is empty.
QString TextOfKey(int virtualKey, unsigned modifiers) {
    if (modifiers & (kModCtrl | kModAlt))
        return {};
    if (virtualKey == kVkReturn)
        return QStringLiteral("\r");
    if (virtualKey == kVkSpace)
        return QStringLiteral(" ");
    if ((virtualKey >= 'A' && virtualKey <= 'Z')) {
        // Letter key codes are the capitals: 'C' (67) without Shift becomes 67 - 65 + 97 = 99,
        // 'c'.
        return QString(QChar(modifiers & kModShift ? virtualKey : virtualKey - 'A' + 'a'));
    }
    if (virtualKey >= '0' && virtualKey <= '9')
        return QString(QChar(virtualKey));
    return {};
}

}  // namespace

void PressKey(const ControlHost& host, int virtualKey, unsigned modifiers) {
    SendKey(FocusTarget(host.host()), detail::QtKeyFromVirtual(virtualKey),
            ToQtModifiers(modifiers), TextOfKey(virtualKey, modifiers));
}

// Sends the characters to the control with this id, even if the focus moves on while typing.
void TypeText(ControlHost& host, int id, std::string_view text) {
    host.SetFocus(id);
    ControlHost::Impl& impl = host.host();
    QWidget* target = impl.Control(id);
    for (char c : text) {
        const QChar ch = QChar::fromLatin1(c);
        // Qt names letter keys by their capital, so 'a' is sent as key 65 with the text "a"; Shift
        // is added for capitals only.
        const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        SendKey(target, key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
    }
}

// Does nothing when the id is not a button; click itself ignores a disabled one.
void ClickControl(ControlHost& host, int id) {
    if (auto* button = host.host().ControlAs<QAbstractButton>(id))
        button->click();
}

// One event per notch, aimed at the middle of the control: -3 sends three events of -120, and 0
// sends none.
void TurnWheel(ControlHost& host, int id, int notches) {
    QWidget* target = host.host().Control(id);
    if (!target)
        return;
    const QPointF inside(target->width() / 2.0, target->height() / 2.0);
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(inside, target->mapToGlobal(inside), QPoint(),
                          QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }
}

namespace {

Rect ScreenRect(const QWidget* w) {
    const QRect r = w->frameGeometry();
    // QRect::right() is the last pixel inside, so the exclusive edge is computed: left 10 and
    // width 100 give 110, not 109.
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Puts itself back on the timer until a message box is the active modal widget; there is no time
// limit. The callback moves along from try to try.
void LookForMessageBox(std::function<void(const SeenMessageBox&)> seen) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        // Not up yet: looked for again once the events that show it have run.
        QTimer::singleShot(
            0, [seen = std::move(seen)]() mutable { LookForMessageBox(std::move(seen)); });
        return;
    }
    SeenMessageBox result;
    result.text = FromQt(box->text());
    result.hasIcon = !box->windowIcon().isNull();
    result.box = ScreenRect(box);
    if (const QWidget* owner = box->parentWidget()) {
        result.ownerCaption = FromQt(owner->window()->windowTitle());
        result.owner = ScreenRect(owner->window());
    }
    // The callback runs while the box is still up; the click then closes it. The box must have an
    // OK button.
    seen(result);
    box->button(QMessageBox::Ok)->click();
}

}  // namespace

// Call this before the code that opens the box. The timer then fires in the event loop that the
// box runs while its caller waits.
void AnswerNextMessageBox(std::function<void(const SeenMessageBox&)> seen) {
    QTimer::singleShot(0,
                       [seen = std::move(seen)]() mutable { LookForMessageBox(std::move(seen)); });
}

}  // namespace platform
