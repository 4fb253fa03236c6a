#include "platform/control_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/control_host_impl.h"
#include "platform/list_box_factory.h"
#include "platform/surface_impl.h"
#include "platform/template_controls.h"

namespace platform {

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
    GroupRadioButtons(m_tabOrder, m_templates);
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

QWidget* ControlHost::Impl::CreateControl(const ControlTemplate& c) {
    QWidget* widget = MakeControlWidget(c, root);
    widget->setProperty(kControlIdProperty, c.id);
    if (!TakesFocus(c.kind)) {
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

void ControlHost::Show(int id, bool shown) {
    if (QWidget* w = impl().Control(id))
        w->setVisible(shown);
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
