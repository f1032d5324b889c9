#include "Velmora/App/VLApplication.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmora {
namespace {

// Each case runs in a fresh process, before anything there has made the application object.
TEST(VLApplicationDeathTest, IsTheClassOfTheApplicationObjectOnceNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            VLApplication::makePrincipalClass();
            std::exit(dynamic_cast<VLApplication*>(&sys::ui::Application::shared()) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_DEATH(
        {
            sys::ui::Application::shared();
            VLApplication::makePrincipalClass();
        },
        "principal class is set after the application object was made");
}

} // namespace
} // namespace velmora
