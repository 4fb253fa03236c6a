#include "platform/template_controls.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>
#include <algorithm>

#include "platform/list_box_factory.h"
#include "platform/qt_text.h"

namespace platform {
namespace {

// Check boxes and radio buttons whose state only the program sets: a click reports itself but
// leaves the mark alone.
template <typename Button>
class ProgramSetButton : public Button {
  public:
    ProgramSetButton(const QString& text, QWidget* parent, bool autoCheck)
        : Button(text, parent), m_autoCheck(autoCheck) {}

  protected:
    void nextCheckState() override {
        if (m_autoCheck)
            Button::nextCheckState();
    }

  private:
    bool m_autoCheck;
};

// The window system hands the mouse wheel to the control with the focus; the toolkit hands it
// to the one under the pointer, where a combo box would pick an entry the user never meant.
class FocusWheelComboBox : public QComboBox {
  public:
    using QComboBox::QComboBox;

  protected:
    void wheelEvent(QWheelEvent* event) override {
        if (hasFocus())
            QComboBox::wheelEvent(event);
        else
            event->ignore();
    }
};

// The main window's shortcuts come before the keys of the focused control, as the window system
// translates them in its message loop; the toolkit would let a text field claim the keys it has
// a use of its own for (Ctrl+C, Ctrl+Ins, Ctrl+Del), so a field here claims none that a shortcut
// of its window carries.
class ShortcutsFirstLineEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride &&
            IsWindowShortcut(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        return QLineEdit::event(event);
    }

    // A key held with Alt is an access key, never a character, as in the window system's
    // fields: "N" and Alt+A must not read as sodium.
    void keyPressEvent(QKeyEvent* key) override {
        const Qt::KeyboardModifiers held = key->modifiers();
        if ((held & Qt::AltModifier) && !(held & Qt::ControlModifier) && !key->text().isEmpty() &&
            key->text().at(0).isPrint()) {
            key->ignore();
            return;
        }
        QLineEdit::keyPressEvent(key);
    }

  private:
    bool IsWindowShortcut(const QKeyEvent* key) const {
        const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier,
                                                   static_cast<Qt::Key>(key->key())));
        for (const QAction* action : window()->actions()) {
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true;
        }
        return false;
    }
};

// A template may leave a control's text out.
QString TextOf(const ControlTemplate& c) {
    return ToQt(c.text ? c.text : "");
}

Qt::Alignment StaticAlignment(unsigned style) {
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (style & kAlignRight)
        horizontal = Qt::AlignRight;
    if (style & kAlignCenter)
        horizontal = Qt::AlignHCenter;
    return horizontal | Qt::AlignTop;
}

QWidget* MakeStatic(const ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(TextOf(c), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(StaticAlignment(c.style));
    return label;
}

QWidget* MakeBlackFrame(const ControlTemplate&, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    frame->setPalette(palette);
    return frame;
}

QWidget* MakeEdit(const ControlTemplate& c, QWidget* parent) {
    auto* edit = new ShortcutsFirstLineEdit(TextOf(c), parent);
    edit->setReadOnly((c.style & kReadOnly) != 0);
    edit->setFrame((c.style & kBorder) != 0);
    return edit;
}

QWidget* MakeCombo(const ControlTemplate&, QWidget* parent) {
    auto* combo = new FocusWheelComboBox(parent);
    combo->setLineEdit(new ShortcutsFirstLineEdit(combo));
    // The program keeps the list itself; Enter must not add the typed text to it.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setDuplicatesEnabled(true);
    // When the field is left, the toolkit's combo box picks the entry that matches its text and
    // reports it as if the user had chosen it. The window system's combo box leaves its list
    // alone, so only a real pick reports a selection.
    QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
    return combo;
}

QWidget* MakeCheckBox(const ControlTemplate& c, QWidget* parent) {
    return new ProgramSetButton<QCheckBox>(TextOf(c), parent, (c.style & kAutoCheck) != 0);
}

// The window system's dialogs move among the radio buttons of a group with the arrow keys, and
// a button reached so is clicked; the toolkit's buttons would move on to the next control.
class GroupRadioButton : public ProgramSetButton<QRadioButton> {
  public:
    using ProgramSetButton::ProgramSetButton;

    // The buttons of its group, itself among them, in the template's order.
    void SetGroup(std::vector<QPointer<GroupRadioButton>> group) { m_group = std::move(group); }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
        if (!forward && key != Qt::Key_Up && key != Qt::Key_Left)
            return ProgramSetButton::keyPressEvent(event);
        event->accept();
        const auto self = std::find(m_group.begin(), m_group.end(), this);
        if (self == m_group.end())
            return;
        const std::size_t count = m_group.size();
        std::size_t at = static_cast<std::size_t>(self - m_group.begin());
        for (std::size_t step = 1; step < count; ++step) {
            at = forward ? (at + 1) % count : (at + count - 1) % count;
            GroupRadioButton* next = m_group[at];
            if (next && next->isEnabled() && next->isVisible()) {
                next->setFocus(Qt::TabFocusReason);
                next->click();
                return;
            }
        }
    }

  private:
    std::vector<QPointer<GroupRadioButton>> m_group;
};

// To screen readers a radio button, as it looks and behaves: the toolkit tells them of a button
// that is not auto-exclusive as a check box.
class RadioButtonAccessible final : public QAccessibleWidget {
  public:
    explicit RadioButtonAccessible(GroupRadioButton* radio)
        : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QString name = Radio()->text();
        // "&&" shows one "&"; a single one marks the access key.
        name.replace(QLatin1String("&&"), QLatin1String("\x01"));
        name.remove(QLatin1Char('&'));
        name.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        return name;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Radio()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            Radio()->click();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QAbstractButton* Radio() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* RadioButtonFactory(const QString&, QObject* object) {
    auto* radio = dynamic_cast<GroupRadioButton*>(object);
    return radio ? new RadioButtonAccessible(radio) : nullptr;
}

QWidget* MakeRadio(const ControlTemplate& c, QWidget* parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(RadioButtonFactory);
        return true;
    }();
    (void)factoryInstalled;
    auto* radio = new GroupRadioButton(TextOf(c), parent, (c.style & kAutoCheck) != 0);
    // The program decides which button of the group is on, including none.
    radio->setAutoExclusive(false);
    // What the toolkit made of the button while it was being built is its own description; the
    // next question gets ours.
    QAccessibleInterface* early = QAccessible::queryAccessibleInterface(radio);
    if (early && early->role() != QAccessible::RadioButton)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
    return radio;
}

QWidget* MakePushButton(const ControlTemplate& c, QWidget* parent) {
    auto* button = new QPushButton(TextOf(c), parent);
    // In a dialog Enter presses the push button that has the focus, and the default button
    // only while no push button has it; on the main form Enter is the Calculate shortcut.
    button->setAutoDefault(qobject_cast<QDialog*>(parent) != nullptr);
    button->setDefault((c.style & kDefaultButton) != 0);
    return button;
}

QWidget* MakeListBox(const ControlTemplate& c, QWidget* parent) {
    ListBoxStyle style;
    style.verticalScroll = (c.style & kVScroll) != 0;
    style.horizontalScroll = (c.style & kHScroll) != 0;
    style.border = (c.style & kBorder) != 0;
    return detail::CreateListBoxWidget(parent, style);
}

using ControlFactory = QWidget* (*)(const ControlTemplate&, QWidget*);

struct KindRow {
    ControlKind kind;
    ControlFactory make;
    bool takesFocus;  // may hold the keyboard focus at all
};

constexpr KindRow kKinds[] = {
    {ControlKind::Static, MakeStatic, false},
    {ControlKind::BlackFrame, MakeBlackFrame, false},
    {ControlKind::Edit, MakeEdit, true},
    {ControlKind::ComboBox, MakeCombo, true},
    {ControlKind::CheckBox, MakeCheckBox, true},
    {ControlKind::RadioButton, MakeRadio, true},
    {ControlKind::PushButton, MakePushButton, true},
    {ControlKind::ListBox, MakeListBox, true},
};

const KindRow& RowOf(ControlKind kind) {
    return *std::find_if(std::begin(kKinds), std::end(kKinds),
                         [kind](const KindRow& r) { return r.kind == kind; });
}

// A label's access key moves the focus to its field with the field's text selected, also when
// the field had the focus already, so that what the user types next replaces it.
class SelectsBuddyText final : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        // The label moves the focus first, as it would without this filter.
        const bool handled = watched->event(event);
        QLineEdit* edit = EditFieldOf(static_cast<QLabel*>(watched)->buddy());
        if (edit && edit->hasFocus())
            edit->selectAll();
        return handled;
    }
};

}  // namespace

QWidget* MakeControlWidget(const ControlTemplate& control, QWidget* parent) {
    return RowOf(control.kind).make(control, parent);
}

bool TakesFocus(ControlKind kind) {
    return RowOf(kind).takesFocus;
}

bool IsPlainFrame(const QWidget* w) {
    return w != nullptr && w->metaObject() == &QFrame::staticMetaObject;
}

QLineEdit* EditFieldOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

// A group runs from a control marked as its start to the next one so marked.
void GroupRadioButtons(const std::vector<QPointer<QWidget>>& widgets,
                       const std::vector<const ControlTemplate*>& templates) {
    std::vector<std::vector<QPointer<GroupRadioButton>>> groups(1);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if ((templates[i]->style & kGroup) && !groups.back().empty())
            groups.emplace_back();
        if (auto* radio = dynamic_cast<GroupRadioButton*>(widgets[i].data()))
            groups.back().emplace_back(radio);
    }
    for (const auto& group : groups) {
        for (const QPointer<GroupRadioButton>& radio : group)
            radio->SetGroup(group);
    }
}

// "&F" in a label gives its access key to the control that follows it in tab order. A label
// without one is still the buddy of a field that follows it: screen readers name the field by
// its buddy's text, as it reads at the time ("Mol Mass:" or "Mass No.").
void GiveLabelsTheirBuddies(const std::vector<QPointer<QWidget>>& order) {
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(order[i].data());
        QWidget* next = order[i + 1];
        if (!label)
            continue;
        if (label->text().contains('&')) {
            label->setTextFormat(Qt::PlainText);
            label->setBuddy(next);
            label->installEventFilter(new SelectsBuddyText(label));
        } else if (qobject_cast<QLineEdit*>(next) || qobject_cast<QComboBox*>(next) ||
                   qobject_cast<QAbstractScrollArea*>(next)) {
            label->setBuddy(next);
        }
    }
}

}  // namespace platform
