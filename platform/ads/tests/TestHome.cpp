// Every test of this program keeps the app's files (user-defaults suites) in a folder of its own.
#include "system/testing/TemporaryFolder.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class TestHome : public ::testing::Environment {
public:
    void SetUp() override { ::setenv("VELMORA_HOME", folder_.path().c_str(), 1); }

private:
    sys::testing::TemporaryFolder folder_{"platform-ads-home"};
};

const auto* const home = ::testing::AddGlobalTestEnvironment(new TestHome);

} // namespace
