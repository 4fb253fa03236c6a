// The window program as main() runs it, on a profile file of the test's own: started, driven by
// control and command ID, and ended through its main window. Message boxes and file dialogs are
// answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/frame_window.h"
#include "platform/prompts.h"
#include "settings/profile.h"
#include "tests/platform/profile/scratch_directory.h"
#include "ui/main_frame.h"
#include "ui/vd_app.h"
#include "ui/vd_view.h"

namespace ui_test {

// Records every question instead of showing it; Save As is cancelled.
class RecordedPrompts : public platform::Prompts {
  public:
    struct Message {
        std::string caption;
        std::string text;
    };
    explicit RecordedPrompts(std::vector<Message>& messages) : m_messages(messages) {}
    void ShowMessage(std::string_view caption, std::string_view text) override {
        m_messages.push_back({std::string(caption), std::string(text)});
    }
    std::optional<std::string> AskSaveAs(const platform::SaveAsRequest&) override {
        return std::nullopt;
    }

  private:
    std::vector<Message>& m_messages;
};

class RunningProgram {
  public:
    // Starts the program on the profile at `path`, which the test may have written beforehand.
    explicit RunningProgram(const std::string& path)
        : m_profile(path), m_app(m_platform, m_profile) {
        m_platform.SetPrompts(std::make_unique<RecordedPrompts>(messages));
        EXPECT_TRUE(m_app.InitInstance());
        EXPECT_NE(m_app.View(), nullptr);
    }

    ~RunningProgram() {
        if (!Frame().IsDestroyed())
            Exit();
    }

    // As the user closing the window, then the application's own exit step.
    int Exit() {
        Frame().Close();
        EXPECT_TRUE(Frame().IsDestroyed());
        m_platform.PumpMessages();
        return m_app.ExitInstance();
    }

    ui::CVdApp& App() { return m_app; }
    platform::Application& Platform() { return m_platform; }
    ui::CMainFrame& MainFrame() { return *m_app.MainFrame(); }
    platform::FrameWindow& Frame() { return m_app.MainFrame()->Window(); }
    ui::CVdView& View() { return *m_app.View(); }
    platform::FormView& Form() { return m_app.View()->Form(); }

    std::vector<RecordedPrompts::Message> messages;

  private:
    platform::Application m_platform;
    settings::Profile m_profile;
    ui::CVdApp m_app;
};

// A profile file in a fresh directory; absent until the test or the program writes it.
struct ScratchProfile {
    testing_support::ScratchDirectory dir;
    std::string path = dir.File("valdron.INI");

    void Write(const std::string& text) const { testing_support::WriteBytes(path, text); }
    std::string Text() const { return testing_support::ReadBytes(path); }
    // The value as the file holds it, or nothing when the key is not there at all.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const {
        return settings::Profile(path).Snapshot().Find(section, key);
    }
};

}  // namespace ui_test
