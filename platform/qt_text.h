// Platform-internal: the program's 8-bit texts are Latin-1; these convert them to the toolkit's
// strings and back. Only platform/ includes this header.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

inline QString ToQt(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQt(const QString& text) {
    return text.toLatin1().toStdString();
}

}  // namespace platform
