/*
 * Builds a dialog template into a widget tree and compares the size of each text with the
 * rectangle the style would paint it in. LayOutTemplate drives the work: the host creates the
 * controls under a root widget, PlaceOf picks text, flags and rectangle by widget class, and
 * StyleRect asks the widget's style about buttons. Tab order and template controls are walked with
 * one index, so both must have the same order.
 */
#include "platform/testing/template_layout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <optional>

#include "platform/control_host_impl.h"

namespace platform::test {
namespace {

struct TextPlace {
    QString text;
    int flags;
    QRect rect;
};

// The answer is clipped to the button, because a style may return a rectangle that reaches past it
// and text there would not be seen.
QRect StyleRect(QAbstractButton* button, QStyle::SubElement element,
                QStyleOptionButton::ButtonFeatures features = {}) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.features = features;
    return button->style()->subElementRect(element, &option, button) & button->rect();
}

// Where the style draws the control's text, as its paint code asks the style for it.
std::optional<TextPlace> PlaceOf(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // Without a buddy a label draws "&" as an ordinary character, so it must then count
        // towards the width.
        const int flags = label->buddy() ? Qt::TextShowMnemonic : 0;
        return TextPlace{label->text(), flags, label->contentsRect()};
    }
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return TextPlace{check->text(), Qt::TextShowMnemonic,
                         StyleRect(check, QStyle::SE_CheckBoxContents)};
    if (auto* radio = qobject_cast<QRadioButton*>(w))
        return TextPlace{radio->text(), Qt::TextShowMnemonic,
                         StyleRect(radio, QStyle::SE_RadioButtonContents)};
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        // A style may reserve room for the default button's frame, which narrows the space left
        // for the text.
        QStyleOptionButton::ButtonFeatures features;
        if (push->autoDefault())
            features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            features |= QStyleOptionButton::DefaultButton;
        return TextPlace{push->text(), Qt::TextShowMnemonic,
                         StyleRect(push, QStyle::SE_PushButtonContents, features)};
    }
    return std::nullopt;
}

}  // namespace

TemplateLayout LayOutTemplate(const DialogTemplate& dialog, std::string_view family,
                              double pointSize) {
    QFont font(ToQt(family));
    font.setPointSizeF(pointSize);
    ControlHost::Impl host;
    auto* root = new QWidget;
    host.Build(root, dialog, font);

    TemplateLayout layout;
    layout.family = FromQt(QFontInfo(font).family());
    for (std::size_t i = 0; i < host.TabOrder().size(); ++i) {
        QWidget* w = host.TabOrder()[i];
        const ControlTemplate& c = dialog.controls[i];
        if (!root->rect().contains(w->geometry()))
            ++layout.controlsOutside;
        const std::optional<TextPlace> place = PlaceOf(w);
        // Owner-drawn controls paint their own content and hidden ones show no text, so neither is
        // measured. Both have already been checked against the client area above.
        if (!place || place->text.isEmpty() || (c.style & (kOwnerDraw | kHidden)))
            continue;
        // No wrapping flag is passed, so the text breaks only at its own line ends. A text of 80
        // pixels fits a place 80 wide and is cut in one of 79.
        const QSize needed = w->fontMetrics().size(place->flags, place->text);
        if (needed.width() > place->rect.width() || needed.height() > place->rect.height()) {
            layout.cut.push_back(CutText{FromQt(place->text), Size{needed.width(), needed.height()},
                                         Size{place->rect.width(), place->rect.height()}});
        }
    }
    return layout;
}

}  // namespace platform::test
