#include "platform/control_host.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/control_host_impl.h"
#include "platform/list_box_factory.h"
#include "platform/surface_impl.h"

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

// A frame of the template, not one of the controls that are frames too (labels, lists).
bool IsPlainFrame(const QWidget* w) {
    return w != nullptr && w->metaObject() == &QFrame::staticMetaObject;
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

}  // namespace

QFont DialogFont(const DialogTemplate& dialog) {
    // The sans-serif dialog font of the original platform is not on Linux desktops; the desktop's
    // own face stands in, at the template's size.
    QFont font(QApplication::font().family());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dialog.pointSize > 0 ? dialog.pointSize : 8);
    return font;
}

DialogUnits DialogUnits::ForFont(const QFont& font) {
    // The height is rounded up from the face's own, as the toolkit measures a line of text, so
    // that a label one unit high keeps its descenders.
    const int height = static_cast<int>(std::ceil(QFontMetricsF(font).height()));
    return DialogUnits{AverageLetterWidth(QFontMetrics(font)) * kFraction, height};
}

int DialogUnits::X(int units) const {
    return MulDiv(units, baseX, 4 * kFraction);
}
int DialogUnits::Y(int units) const {
    return MulDiv(units, baseY, 8);
}

void DialogUnits::Reach(int units, int pixels) {
    if (units <= 0 || X(units) >= pixels)
        return;
    const long long needed = (4LL * kFraction * pixels + units - 1) / units;
    baseX = static_cast<int>(needed);
}

namespace {

// The pixels a control needs across to show its whole text where the style puts it: the text
// itself and what the style draws beside it (an indicator, a button's frame); 0 for no text.
int WidthForText(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty())
        return 0;
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return button->sizeHint().width();
    auto* push = static_cast<QPushButton*>(button);
    QStyleOptionButton option;
    option.initFrom(push);
    option.rect = QRect(0, 0, 1000, 100);
    if (push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QRect contents =
        push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    const int text = push->fontMetrics().size(Qt::TextShowMnemonic, push->text()).width();
    return text + option.rect.width() - contents.width();
}

}  // namespace

ControlHost::Impl::~Impl() {
    delete root.data();
}

void ControlHost::Impl::Build(QWidget* widget, const DialogTemplate& dialog) {
    Build(widget, dialog, DialogFont(dialog));
}

void ControlHost::Impl::Build(QWidget* widget, const DialogTemplate& dialog, const QFont& font) {
    root = widget;
    widget->setFont(font);
    units = DialogUnits::ForFont(font);
    for (const ControlTemplate& c : dialog.controls) {
        QWidget* control = CreateControl(c);
        m_tabOrder.emplace_back(control);
        m_templates.push_back(&c);
        if (c.id != kNoControlId) {
            controls[c.id] = control;
            ConnectNotifications(c.id, control);
        }
    }
    for (std::size_t i = 1; i < m_tabOrder.size(); ++i)
        QWidget::setTabOrder(m_tabOrder[i - 1], m_tabOrder[i]);
    GiveLabelsTheirBuddies(m_tabOrder);
    GroupRadioButtons();
    // This desktop's faces run wider against their average letter than the template's font
    // did, and its indicators and button frames take more room: the horizontal unit grows until
    // every text fits, so that the whole template widens alike and keeps its proportions.
    for (std::size_t i = 0; i < m_tabOrder.size(); ++i) {
        if (!(m_templates[i]->style & kOwnerDraw))
            units.Reach(m_templates[i]->cx, WidthForText(m_tabOrder[i]));
    }
    widget->setFixedSize(units.X(dialog.cx), units.Y(dialog.cy));
    for (std::size_t i = 0; i < m_tabOrder.size(); ++i)
        Place(*m_templates[i], m_tabOrder[i]);
}

// A group runs from a control marked as its start to the next one so marked.
void ControlHost::Impl::GroupRadioButtons() {
    std::vector<std::vector<QPointer<GroupRadioButton>>> groups(1);
    for (std::size_t i = 0; i < m_tabOrder.size(); ++i) {
        if ((m_templates[i]->style & kGroup) && !groups.back().empty())
            groups.emplace_back();
        if (auto* radio = dynamic_cast<GroupRadioButton*>(m_tabOrder[i].data()))
            groups.back().emplace_back(radio);
    }
    for (const auto& group : groups) {
        for (const QPointer<GroupRadioButton>& radio : group)
            radio->SetGroup(group);
    }
}

QWidget* ControlHost::Impl::CreateControl(const ControlTemplate& c) {
    const KindRow& kind = RowOf(c.kind);
    QWidget* widget = kind.make(c, root);
    widget->setProperty(kControlIdProperty, c.id);
    if (!kind.takesFocus) {
        widget->setFocusPolicy(Qt::NoFocus);
    } else {
        widget->setFocusPolicy((c.style & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    widget->setEnabled((c.style & kDisabled) == 0);
    if (c.style & kHidden)
        widget->hide();
    return widget;
}

void ControlHost::Impl::Place(const ControlTemplate& c, QWidget* widget) {
    int height = units.Y(c.cy);
    if (c.kind == ControlKind::ComboBox) {
        // The template's height includes the dropped-down list; the field keeps its natural height.
        auto* combo = static_cast<QComboBox*>(widget);
        const int fieldHeight = combo->sizeHint().height();
        combo->setMaxVisibleItems(std::max(1, (height - fieldHeight) / std::max(1, units.baseY)));
        height = fieldHeight;
    }
    widget->setGeometry(units.X(c.x), units.Y(c.y), units.X(c.cx), height);
}

void ControlHost::Impl::ConnectNotifications(int id, QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [this, id] { Notify(id, Notification::Clicked); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [this, id] { Notify(id, Notification::EditChange); });
        QObject::connect(combo, &QComboBox::activated, combo,
                         [this, id] { Notify(id, Notification::SelChange); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QObject::connect(edit, &QLineEdit::textEdited, edit,
                         [this, id] { Notify(id, Notification::EditChange); });
    }
}

QWidget* ControlHost::Impl::Control(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : it->second.data();
}

QLineEdit* EditFieldOf(QWidget* control) {
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(control);
}

QLineEdit* ControlHost::Impl::EditField(int id) const {
    return EditFieldOf(Control(id));
}

void ControlHost::Impl::Notify(int id, Notification what) {
    auto it = handlers.find({id, what});
    if (it == handlers.end() || !it->second)
        return;
    // A copy: the handler may install another one for the same control.
    std::function<void()> handler = it->second;
    handler();
}

QWidget* ControlHost::Impl::FirstTabStop() const {
    for (const QPointer<QWidget>& w : m_tabOrder) {
        if (w && w->isEnabled() && w->focusPolicy() == Qt::StrongFocus)
            return w;
    }
    return nullptr;
}

ControlHost::ControlHost(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ControlHost::~ControlHost() = default;

std::string ControlHost::GetText(int id, std::size_t maxLength) const {
    QString text;
    QWidget* w = impl().Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        text = edit->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        text = button->text();
    } else if (IsPlainFrame(w)) {
        text = w->accessibleName();
    }
    std::string result = FromQt(text);
    if (result.size() > maxLength)
        result.resize(maxLength);
    return result;
}

void ControlHost::SetText(int id, std::string_view text) {
    QWidget* w = impl().Control(id);
    const QString value = ToQt(text);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setEditText(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(value);
    } else if (IsPlainFrame(w)) {
        w->setAccessibleName(value);
    }
}

void ControlHost::Enable(int id, bool enable) {
    if (QWidget* w = impl().Control(id))
        w->setEnabled(enable);
}

bool ControlHost::IsEnabled(int id) const {
    QWidget* w = impl().Control(id);
    return w && w->isEnabled();
}

void ControlHost::SetFocus(int id) {
    if (QWidget* w = impl().Control(id))
        w->setFocus(Qt::OtherFocusReason);
}

void ControlHost::SetCheck(int id, bool checked) {
    if (auto* button = impl().ControlAs<QAbstractButton>(id)) {
        button->setCheckable(true);
        button->setChecked(checked);
    }
}

bool ControlHost::GetCheck(int id) const {
    auto* button = impl().ControlAs<QAbstractButton>(id);
    return button && button->isChecked();
}

void ControlHost::CheckRadioButton(int first, int last, int id) {
    for (auto& [controlId, widget] : impl().controls) {
        auto* radio = qobject_cast<QRadioButton*>(widget.data());
        if (radio && controlId >= first && controlId <= last)
            radio->setChecked(controlId == id);
    }
}

int ControlHost::GetCheckedRadioButton(int first, int last) const {
    for (auto& [controlId, widget] : impl().controls) {
        auto* radio = qobject_cast<QRadioButton*>(widget.data());
        if (radio && controlId >= first && controlId <= last && radio->isChecked())
            return controlId;
    }
    return 0;
}

void ControlHost::LimitText(int id, int characters) {
    if (QLineEdit* edit = impl().EditField(id))
        edit->setMaxLength(characters);
}

namespace {

// The toolkit runs a field's validator over its whole text after every edit by the user, and
// never over text that the program sets.
class ReplacingValidator final : public QValidator {
  public:
    ReplacingValidator(ControlHost::CharacterReplacement replace, QObject* parent)
        : QValidator(parent), m_replace(replace) {}

    State validate(QString& input, int& /*position*/) const override {
        for (QChar& ch : input) {
            if (const char replacement = m_replace(ch.unicode()))
                ch = QChar::fromLatin1(replacement);
        }
        return Acceptable;
    }

  private:
    ControlHost::CharacterReplacement m_replace;
};

}  // namespace

void ControlHost::ReplaceTypedCharacters(int id, CharacterReplacement replace) {
    if (QLineEdit* edit = impl().EditField(id))
        edit->setValidator(new ReplacingValidator(replace, edit));
}

std::vector<std::string> ControlHost::GetComboList(int id) const {
    std::vector<std::string> entries;
    if (auto* combo = impl().ControlAs<QComboBox>(id)) {
        for (int i = 0; i < combo->count(); ++i)
            entries.push_back(FromQt(combo->itemText(i)));
    }
    return entries;
}

void ControlHost::SetComboList(int id, std::span<const std::string> entries) {
    auto* combo = impl().ControlAs<QComboBox>(id);
    if (!combo)
        return;
    // The window system's combo box keeps its field apart from its list; the toolkit's copies the
    // current entry into the field whenever the list changes, so the field is put back afterwards.
    const QString field = combo->currentText();
    QStringList items;
    for (const std::string& entry : entries)
        items << ToQt(entry);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
    combo->setEditText(field);
}

void ControlHost::SelectComboEntry(int id, int index) {
    auto* combo = impl().ControlAs<QComboBox>(id);
    if (!combo)
        return;
    const bool inList = index >= 0 && index < combo->count();
    combo->setCurrentIndex(inList ? index : -1);
    if (!inList)
        combo->setEditText(QString());
}

ListBox ControlHost::GetListBox(int id) const {
    return detail::ListBoxFromWidget(impl().Control(id));
}

void ControlHost::SetNotifyHandler(int id, Notification what, std::function<void()> handler) {
    impl().handlers[{id, what}] = std::move(handler);
}

Rect ControlHost::ControlRect(int id) const {
    QWidget* w = impl().Control(id);
    if (!w)
        return {};
    return FromQRect(w->geometry());
}

Size ControlHost::ClientSize() const {
    if (!impl().root)
        return {};
    return Size{impl().root->width(), impl().root->height()};
}

}  // namespace platform
