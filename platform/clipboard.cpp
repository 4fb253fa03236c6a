#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/control_host_impl.h"

namespace platform {

bool SetClipboardText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(ToQt(text));
    return true;
}

std::string GetClipboardText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? FromQt(clipboard->text()) : std::string();
}

}  // namespace platform
