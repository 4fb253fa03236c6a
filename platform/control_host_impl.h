// Platform-internal: the widgets behind a ControlHost and how a template becomes them. Only
// platform/ includes this header.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/control_host.h"
#include "platform/qt_text.h"

namespace platform {

// The desktop's face at the size a template names; the template's face name is not used.
QFont DialogFont(const DialogTemplate& dialog);

// Pixels per dialog unit come from the dialog font: a horizontal unit is a quarter of its average
// character width, a vertical unit an eighth of its character height. The horizontal unit is
// kept in 1/64 pixels, so that it can grow by less than a pixel per average character.
struct DialogUnits {
    static constexpr int kFraction = 64;
    int baseX = 0;  // pixels per four horizontal units, times kFraction
    int baseY = 0;  // pixels per eight vertical units
    static DialogUnits ForFont(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
    // Widens the horizontal unit, if need be, so that `units` make at least `pixels`.
    void Reach(int units, int pixels);
};

struct ControlHost::Impl {
    QPointer<QWidget> root;
    DialogUnits units;
    std::map<int, QPointer<QWidget>> controls;
    std::map<std::pair<int, Notification>, std::function<void()>> handlers;

    ~Impl();

    // Builds the controls of the template as children of `widget`, which becomes the root, in
    // the template's font or the one given.
    void Build(QWidget* widget, const DialogTemplate& dialog);
    void Build(QWidget* widget, const DialogTemplate& dialog, const QFont& font);
    QWidget* Control(int id) const;
    template <typename T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    // The edit field, or the field of the combo box, with that ID; nullptr for other controls.
    QLineEdit* EditField(int id) const;
    void Notify(int id, Notification what);
    // The first control in tab order that takes the focus, or nullptr.
    QWidget* FirstTabStop() const;

    // The widgets of the template's controls, in its order.
    const std::vector<QPointer<QWidget>>& TabOrder() const { return m_tabOrder; }

  private:
    QWidget* CreateControl(const ControlTemplate& control);
    void Place(const ControlTemplate& control, QWidget* widget);
    void ConnectNotifications(int id, QWidget* widget);
    std::vector<QPointer<QWidget>> m_tabOrder;
    std::vector<const ControlTemplate*> m_templates;
};

// Every control carries its ID in this property.
inline constexpr const char* kControlIdProperty = "valdronControlId";

}  // namespace platform
