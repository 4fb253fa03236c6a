// The file behind one of the diagram's file targets: its replacement is begun when the target
// begins, so that a file that may not be written is known before anything is drawn, and the
// writer's bytes replace it when the target ends. Why the last attempt failed stays for the
// caller to show.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/file_replacement.h"

namespace diagram {

class ExportFile {
  public:
    explicit ExportFile(std::string path);

    // False, with the reason in Failure, when the file may not be written.
    bool Begin();
    // Whether a Begin succeeded that no Commit has finished yet.
    bool Begun() const { return m_replacement.has_value(); }
    // Replaces the file with the bytes and ends what Begin began. False when nothing was begun,
    // or, with the reason in Failure, when the file could not be written.
    bool Commit(std::string_view bytes);

    const std::string& Path() const { return m_path; }
    // Why the file was not written, after a Begin or Commit that returned false.
    const std::optional<files::Failure>& Failure() const { return m_failure; }

  private:
    std::string m_path;
    std::optional<files::Replacement> m_replacement;
    std::optional<files::Failure> m_failure;
};

}  // namespace diagram
