// Platform-internal: the widgets behind a ControlHost and how a template becomes them. Only
// platform/ includes this header.
#pragma once

#include <QFont>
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

// The font a template names, with the fonts of the original platform mapped to this desktop's.
QFont DialogFont(const DialogTemplate& dialog);

// Pixels per dialog unit come from the dialog font: a horizontal unit is a quarter of its average
// character width, a vertical unit an eighth of its character height.
struct DialogUnits {
    int baseX = 0;
    int baseY = 0;
    static DialogUnits ForFont(const QFont& font);
    int X(int units) const;
    int Y(int units) const;
};

struct ControlHost::Impl {
    QPointer<QWidget> root;
    DialogUnits units;
    std::map<int, QPointer<QWidget>> controls;
    std::map<std::pair<int, Notification>, std::function<void()>> handlers;

    ~Impl();

    // Builds the controls of the template as children of `widget`, which becomes the root.
    void Build(QWidget* widget, const DialogTemplate& dialog);
    QWidget* Control(int id) const;
    template <typename T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }
    void Notify(int id, Notification what);
    // The first control in tab order that takes the focus, or nullptr.
    QWidget* FirstTabStop() const;

  private:
    QWidget* CreateControl(const ControlTemplate& control);
    void ConnectNotifications(int id, QWidget* widget);
    std::vector<QPointer<QWidget>> m_tabOrder;
};

// Every control carries its ID in this property.
inline constexpr const char* kControlIdProperty = "valdronControlId";

}  // namespace platform
