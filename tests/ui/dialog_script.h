// Answers the modal dialogs that a command opens, one step per dialog in the order they appear;
// a dialog that no step expects is cancelled and fails the test, so nothing waits for a person.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/testing/window_probe.h"

namespace ui_test {

class DialogScript {
  public:
    using Step = std::function<void(platform::Dialog&)>;

    explicit DialogScript(platform::Application& app) : m_app(app) {
        m_app.SetDialogShownHook([this](platform::Dialog& dialog) { Answer(dialog); });
    }
    ~DialogScript() {
        m_app.SetDialogShownHook({});
        EXPECT_TRUE(m_steps.empty())
            << m_steps.size() << " dialogs did not appear, the next is " << m_steps.front().first;
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The next dialog must carry this caption; the step has to end it.
    DialogScript& Then(std::string caption, Step step) {
        m_steps.emplace_back(std::move(caption), std::move(step));
        return *this;
    }

  private:
    void Answer(platform::Dialog& dialog) {
        if (m_steps.empty()) {
            ADD_FAILURE() << "unexpected dialog " << platform::test::Caption(dialog);
            dialog.EndDialog(platform::kIdCancel);
            return;
        }
        auto [caption, step] = std::move(m_steps.front());
        m_steps.pop_front();
        EXPECT_EQ(platform::test::Caption(dialog), caption);
        step(dialog);
        if (platform::test::IsShown(dialog)) {
            ADD_FAILURE() << "the step left " << caption << " open";
            dialog.EndDialog(platform::kIdCancel);
        }
    }

    platform::Application& m_app;
    std::deque<std::pair<std::string, Step>> m_steps;
};

}  // namespace ui_test
