#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cli {

void StandardOutput::Flush() {
    std::size_t written = 0;
    const std::string_view bytes = m_buffer.View();
    while (!m_failed && written < bytes.size()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            m_failed = true;
            Error(std::string("cannot write the results: ") + std::strerror(n < 0 ? errno : EIO));
        }
        written += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    m_buffer.Clear();
}

void StandardOutput::Error(std::string_view text) {
    std::string line = "valdron-calc: ";
    line.append(text).append("\n");
    WriteError(line);
}

void StandardOutput::WriteError(std::string_view text) {
    if (!m_failed) {
        Flush();
    }
    while (!text.empty()) {
        const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace cli
