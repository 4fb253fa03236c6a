// The questions the program puts to the user in modal boxes: messages and the Save As dialog.
// They all go through one object, so that a test can answer them instead of a person.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class FrameWindow;

struct SaveAsRequest {
    std::string title;
    // Pairs of description and patterns, each part ended by '|', the whole by "||":
    // "HPGL Files (*.hgl;*.plt)|*.hgl;*.plt||".
    std::string filter;
    std::string initialName;
    // Without the dot; its first three characters are added when the user types no extension.
    std::string defaultExtension;
};

class Prompts {
  public:
    virtual ~Prompts() = default;
    // A message with an OK button and the warning icon; returns when it has been closed.
    virtual void ShowMessage(std::string_view caption, std::string_view text) = 0;
    // The chosen path, asking before an existing file is replaced; nothing when cancelled.
    virtual std::optional<std::string> AskSaveAs(const SaveAsRequest& request) = 0;
};

// The toolkit's own message box and file dialog.
std::unique_ptr<Prompts> MakeNativePrompts();

}  // namespace platform
