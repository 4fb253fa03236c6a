#include "platform/testing/simulated_input.h"

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "platform/control_host_impl.h"
#include "platform/surface_impl.h"

namespace platform::test {
namespace {

QWidget* FocusTarget(const ControlHost::Impl& host) {
    if (!host.root)
        return nullptr;
    // The window remembers its focus widget even while it is not the active window, so this works
    // without real keyboard focus. The root takes the key when no child has it.
    QWidget* focus = host.root->window()->focusWidget();
    return focus ? focus : host.root.data();
}

}  // namespace

void PressKey(const ControlHost& host, std::string_view keys) {
    const QKeySequence sequence = QKeySequence::fromString(ToQt(keys));
    QWidget* target = FocusTarget(host.impl());
    if (!target || sequence.isEmpty())
        return;
    const QKeyCombination key = sequence[0];
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

void TypeText(ControlHost& host, int id, std::string_view text) {
    host.SetFocus(id);
    QWidget* target = host.impl().Control(id);
    if (!target)
        return;
    for (char c : text) {
        const QChar ch = QChar::fromLatin1(c);
        const int key = ch.isLetter() ? ch.toUpper().unicode() : ch.unicode();
        const Qt::KeyboardModifiers modifiers = ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

void PasteText(ControlHost& host, int id, std::string_view utf8) {
    host.SetFocus(id);
    QLineEdit* edit = host.impl().EditField(id);
    if (!edit)
        return;
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    edit->paste();
}

void ClickControl(ControlHost& host, int id) {
    if (auto* button = host.impl().ControlAs<QAbstractButton>(id))
        button->click();
}

void TurnMouseWheel(ControlHost& host, int id, int notches) {
    QWidget* target = host.impl().Control(id);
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
    return FromQRect(w->frameGeometry());
}

void LookForMessageBox(std::function<void(const SeenMessageBox&)> seen) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        // Not up yet: looked for again once the events that show it have run.
        QTimer::singleShot(
            0, [seen = std::move(seen)]() mutable { LookForMessageBox(std::move(seen)); });
        return;
    }
    SeenMessageBox result;
    result.text = box->text().toStdString();
    result.hasIcon = !box->windowIcon().isNull();
    result.box = ScreenRect(box);
    if (const QWidget* owner = box->parentWidget()) {
        result.ownerCaption = FromQt(owner->window()->windowTitle());
        result.owner = ScreenRect(owner->window());
    }
    seen(result);
    box->button(QMessageBox::Ok)->click();
}

void LookForFileDialogs(std::vector<std::string> names, std::size_t next,
                        std::function<void(const SeenFileDialog&)> seen);

// Once the events now pending have run, as a dialog shows only then.
void LookForFileDialogsSoon(std::vector<std::string> names, std::size_t next,
                            std::function<void(const SeenFileDialog&)> seen) {
    QTimer::singleShot(0, [names = std::move(names), next, seen = std::move(seen)]() mutable {
        LookForFileDialogs(std::move(names), next, std::move(seen));
    });
}

void LookForFileDialogs(std::vector<std::string> names, std::size_t next,
                        std::function<void(const SeenFileDialog&)> seen) {
    if (next == names.size())
        return;
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!field || !dialog->isVisible()) {
        LookForFileDialogsSoon(std::move(names), next, std::move(seen));
        return;
    }
    seen({.name = field->text().toStdString(), .filter = FromQt(dialog->selectedNameFilter())});
    if (!names[next].empty())
        field->setText(QString::fromStdString(names[next]));
    QTest::keyClick(field, Qt::Key_Return);
    LookForFileDialogsSoon(std::move(names), next + 1, std::move(seen));
}

}  // namespace

void AnswerFileDialogs(std::vector<std::string> names,
                       std::function<void(const SeenFileDialog&)> seen) {
    LookForFileDialogsSoon(std::move(names), 0, std::move(seen));
}

void AnswerNextMessageBox(std::function<void(const SeenMessageBox&)> seen) {
    // A timer of 0 fires only when control is back in an event loop, which leaves the caller time
    // to open the box.
    QTimer::singleShot(0,
                       [seen = std::move(seen)]() mutable { LookForMessageBox(std::move(seen)); });
}

}  // namespace platform::test
