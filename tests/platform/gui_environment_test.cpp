// One application object for every test of this program, made before the first test and gone
// after the last, as the toolkit wants it.
#include <gtest/gtest.h>

#include "platform/testing/gui_session.h"

namespace {

class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { m_session = std::make_unique<platform::test::GuiSession>(); }
    void TearDown() override { m_session.reset(); }

  private:
    std::unique_ptr<platform::test::GuiSession> m_session;
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace
