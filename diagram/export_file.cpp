#include "diagram/export_file.h"

#include <utility>

namespace diagram {

ExportFile::ExportFile(std::string path) : m_path(std::move(path)) {}

bool ExportFile::Begin() {
    m_replacement.emplace(m_path);
    m_failure = m_replacement->Refusal();
    if (m_failure) {
        m_replacement.reset();
        return false;
    }
    return true;
}

bool ExportFile::Commit(std::string_view bytes) {
    if (!m_replacement) {
        return false;
    }
    m_failure = m_replacement->Commit(bytes);
    m_replacement.reset();
    return !m_failure;
}

}  // namespace diagram
