// The window program as main() runs it, on a profile file of the test's own: started, driven by
// control and command ID, and ended through its main window. Message boxes and file dialogs are
// answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/frame_window.h"
#include "platform/prompts.h"
#include "platform/testing/frame_probe.h"
#include "platform/testing/simulated_input.h"
#include "platform/testing/window_probe.h"
#include "settings/profile.h"
#include "tests/platform/ini/scratch_directory.h"
#include "ui/main_frame.h"
#include "ui/resource_ids.h"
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
    // `onMessage`, when set, runs while each message is up, before the test has answered it.
    explicit RecordedPrompts(std::vector<Message>& messages,
                             const std::function<void()>* onMessage = nullptr)
        : m_messages(messages), m_onMessage(onMessage) {}
    void ShowMessage(std::string_view caption, std::string_view text) override {
        m_messages.push_back({std::string(caption), std::string(text)});
        if (m_onMessage && *m_onMessage)
            (*m_onMessage)();
    }
    std::optional<std::string> AskSaveAs(const platform::SaveAsRequest&) override {
        return std::nullopt;
    }

  private:
    std::vector<Message>& m_messages;
    const std::function<void()>* m_onMessage;
};

class RunningProgram {
  public:
    // Starts the program on the profile at `path`, which the test may have written beforehand.
    explicit RunningProgram(const std::string& path)
        : m_profile(path), m_app(m_platform, m_profile) {
        m_platform.SetPrompts(std::make_unique<RecordedPrompts>(messages, &onMessage));
        EXPECT_TRUE(m_app.InitInstance());
        EXPECT_NE(m_app.View(), nullptr);
        // The window becomes the active one, so that the focus moves between its controls with
        // the focus events a user's window gets.
        m_platform.PumpMessages();
        EXPECT_TRUE(platform::test::WaitUntilActive(Frame()));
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

    // Replaces the formula field's text as the user types over it, then presses Enter.
    void Calculate(std::string_view formula) {
        TypeFormula(formula);
        platform::test::PressKey(Form(), "Return");
    }
    void TypeFormula(std::string_view formula) {
        Form().SetFocus(ui::IDC_FORMULA);
        platform::test::PressKey(Form(), "Ctrl+A");
        if (formula.empty())
            platform::test::PressKey(Form(), "Backspace");
        platform::test::TypeText(Form(), ui::IDC_FORMULA, formula);
    }
    // The rows of the result list, top to bottom as it shows them.
    std::vector<std::string> ResultRows() {
        const platform::ListBox list = Form().GetListBox(ui::IDC_RESULTLIST);
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.push_back(list.GetText(i));
        return rows;
    }
    std::vector<std::string> History() { return Form().GetComboList(ui::IDC_FORMULA); }
    // Lets posted commands run, and the commands that they post in turn: a post made while a
    // posted command runs is delivered at the next pass of the message loop.
    void HandlePosted() {
        for (int pass = 0; pass < 3; ++pass)
            m_platform.PumpMessages();
    }
    // Runs `action` at the first moment the program lets waiting messages through: during a long
    // calculation, that is from inside the engine's message pump.
    void WhenMessagesArePumped(std::function<void()> action) {
        constexpr int kTestCommand = 40100;
        Frame().Commands().Add(kTestCommand, std::move(action));
        Frame().PostCommand(kTestCommand);
    }

    std::vector<RecordedPrompts::Message> messages;
    std::function<void()> onMessage;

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
        return settings::Profile(path).Snapshot()->Find(section, key);
    }
};

}  // namespace ui_test
