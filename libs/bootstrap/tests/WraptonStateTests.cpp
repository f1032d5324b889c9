/*
 * Checks the published start-up state in three respects: how the step's status becomes the overall
 * one, how errors compare and read as text, and what is left after coding. Errors are wrapped in
 * exception pointers as the bootstrap does it, so the texts depend on the type found when they are
 * rethrown. The JSON tests go through the real encoder and decoder.
 */
#include "libs/backend/Interface/KestrinError.hpp"
#include "libs/bootstrap/WraptonState.hpp"
#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/net/UrlError.hpp"

#include <gtest/gtest.h>

namespace {

using wrapton::WraptonState;
using AppSetupState = WraptonState::AppSetupState;
using AppSetupError = AppSetupState::AppSetupError;
using StepStatus = AppSetupState::StepStatus;
using AppSetupStatus = AppSetupState::AppSetupStatus;

AppSetupError errorOf(std::exception_ptr error) {
    return AppSetupError::kestrinError(error);
}

// Derives from `std::runtime_error` to give the same description under another type name.
struct OtherError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(WraptonStateStatus, CombinesTheBackendStepIntoOneStatus) {
    // No step of one is ready: 100 * 0 / 1 = 0.
    EXPECT_EQ(WraptonState::initial().appSetup.status(), AppSetupStatus::loading(0));

    AppSetupState state;
    state.stepStatuses.kestrin = StepStatus::ready();
    EXPECT_EQ(state.status(), AppSetupStatus::ready());
    EXPECT_TRUE(state.isReady());

    const auto error = errorOf(std::make_exception_ptr(std::runtime_error("offline")));
    state.stepStatuses.kestrin = StepStatus::failed(error);
    EXPECT_EQ(state.status(), AppSetupStatus::failed(error));
    EXPECT_FALSE(state.isReady());
    // Both have progress 0 and no error, so the case alone sets them apart.
    EXPECT_NE(AppSetupStatus::loading(0), AppSetupStatus::ready());
}

TEST(WraptonStateStatus, FailedStatusesCompareByTheirErrorsDescriptions) {
    const auto first = errorOf(std::make_exception_ptr(std::runtime_error("boom")));
    const auto sameText = errorOf(std::make_exception_ptr(std::runtime_error("boom")));
    const auto otherText = errorOf(std::make_exception_ptr(std::runtime_error("bang")));
    // The defaulted comparison reaches the errors' own operator, which compares texts; two
    // separate exception objects are therefore equal.
    EXPECT_EQ(StepStatus::failed(first), StepStatus::failed(sameText));
    EXPECT_NE(StepStatus::failed(first), StepStatus::failed(otherText));
    EXPECT_EQ(StepStatus::failed(first),
              StepStatus::failed(errorOf(std::make_exception_ptr(OtherError("boom")))))
        << "another type with the same description";
}

TEST(WraptonStateStatus, DescribesEachKindOfError) {
    const kestrin::KestrinError backendError(kestrin::KestrinError::ServerErrorResponse{
        7, 500, "The backend is resting", std::nullopt, {}});
    EXPECT_EQ(errorOf(std::make_exception_ptr(backendError)).errorDescription(),
              std::string(backendError.what()));

    // The number passes through the cast and comes back in the text, while the address given here
    // is left out.
    const sys::net::UrlError offline(static_cast<sys::net::UrlError::Code>(-1009),
                                     "https://backend/v2/users/setup");
    EXPECT_EQ(errorOf(std::make_exception_ptr(offline)).errorDescription(), "URLError: code -1009");

    // The type sits in an unnamed namespace, yet the domain shows its bare name.
    EXPECT_EQ(errorOf(std::make_exception_ptr(OtherError("boom"))).errorDescription(),
              "Error: Error Domain=OtherError Code=1 \"boom\"");
}

TEST(WraptonStateCoding, KeepsNoStepStatusAcrossLaunches) {
    WraptonState ready;
    ready.appSetup.stepStatuses.kestrin = StepStatus::ready();
    // A ready step is not written, so each launch has to reach ready anew.
    EXPECT_EQ(sys::JSONEncoder().encodeToString(ready), "{}");

    // The second text names a ready step, and decoding must ignore it.
    for (const char* stored : {"{}", R"({"appSetup":{"kestrin":"ready"}})"}) {
        EXPECT_EQ(sys::JSONDecoder().decode<WraptonState>(std::string_view(stored)),
                  WraptonState::initial())
            << stored;
    }
    // A list is valid JSON but not an object, so it is refused and not read as the initial state.
    EXPECT_THROW(sys::JSONDecoder().decode<WraptonState>(std::string_view("[]")),
                 sys::DecodingError);
}

} // namespace
