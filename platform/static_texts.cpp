#include "platform/static_texts.h"

#include <QLabel>

#include "platform/control_host_impl.h"

namespace platform {

std::vector<std::string> StaticTexts(const ControlHost& host) {
    std::vector<std::string> texts;
    if (!host.host().root)
        return texts;
    // Direct children only, in the order they were created, which is the template's.
    for (QObject* child : host.host().root->children()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            texts.push_back(FromQt(label->text()));
    }
    return texts;
}

}  // namespace platform
