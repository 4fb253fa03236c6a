/*
 * Converts 8-bit text with ToQt and hands it to the toolkit's clipboard, which needs a running
 * QGuiApplication.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/qt_text.h"

namespace platform {

bool SetClipboardText(std::string_view text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    clipboard->setText(ToQt(text));
    // setText returns nothing, so true means only that the text was handed over.
    return true;
}

}  // namespace platform
