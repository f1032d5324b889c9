/*
 * Checks how errors and setup results are turned into diagnostic events, down to category lists,
 * description texts, error codes and info entries. The event tests build an environment, hand
 * errors to a builder as std::exception_ptr and compare the returned event with literal values.
 * Error codes are also checked on their own, by running errorCodeText over a table of error types.
 */
#include "libs/diagnostics/LockedFile.hpp"
#include "libs/diagnostics/SelfDiagnosticEvents.hpp"
#include "system/net/UrlError.hpp"

#include <gtest/gtest.h>
#include <system_error>

namespace lurkwell {
namespace {

using tamblin::JSONValue;

// Only the providers differ between tests. The clock is fixed at 500, so createdAt can be compared
// exactly. The values are positional, so their order must follow what Environment expects.
ThrowingOperation::Environment environmentWith(ValueProviders providers) {
    return ThrowingOperation::Environment{
        LurkwellAPIManager{},
        std::move(providers),
        [] { return *sys::UUID::fromString("00000000-0000-4000-8000-000000000007"); },
        {},
        {},
        torvchronel::TimeProvider{[] { return sys::Date::fromUnix(500); },
                                  [] { return torvchronel::Calendar{}; }},
        UserInfo{},
        FileStorage<SetupResponse>::nothing(),
        nullptr,
    };
}

// A code is unique only together with its error type: malformedResponse and wouldBlock both give
// "4". Associated values do not show up in a case index, so status 500 gives "1" and
// cannotOpenFile(13) gives "0", while UrlError and std::system_error give their own number, such
// as "28" for errno 28. A plain std::runtime_error gives "1".
TEST(SelfDiagnosticEvents, ErrorCodeIsTheCaseIndexOrThePlatformCode) {
    const struct {
        std::exception_ptr error;
        std::string code;
    } cases[] = {
        {std::make_exception_ptr(RequestExecutor::Error::unsuccessfulResponse(500, {})), "1"},
        {std::make_exception_ptr(RequestExecutor::Error::malformedResponse()), "4"},
        {std::make_exception_ptr(
             LockedFile::LockingError(LockedFile::LockingError::Kind::wouldBlock)),
         "4"},
        {std::make_exception_ptr(LockedFile::Error::cannotOpenFile(13)), "0"},
        {std::make_exception_ptr(sys::net::UrlError(sys::net::UrlError::Code::timedOut, "u")),
         "-1001"},
        {std::make_exception_ptr(std::system_error(28, std::generic_category())), "28"},
        {std::make_exception_ptr(std::runtime_error("other")), "1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorCodeText(c.error), c.code);
    }
}

// Both sides offer request_duration: the provider says "provided", the builder is given 0.25, and
// 0.25 must win. Only a provider offers device, so its value must come through unchanged.
TEST(SelfDiagnosticEvents, FailedSetupCarriesTheErrorAndBuilderEntriesWinOverProviders) {
    const auto environment =
        environmentWith({{"request_duration", [] { return JSONValue("provided"); }},
                         {"device", [] { return JSONValue("iPhone14"); }}});
    const auto error = std::make_exception_ptr(
        RequestExecutor::Error::unsuccessfulResponse(500, sys::Data{'d', 'o', 'w', 'n'}));
    const DebugEventWithMetadata event = selfDiagnostic::setupFailedEvent(error, environment, 0.25);
    EXPECT_EQ(event.severity, DebugEvent::Severity::error);
    EXPECT_EQ(event.categories,
              (std::vector<std::string>{"lurkwell_meta", "network", "setup", "failed"}));
    EXPECT_EQ(event.description, "Setup call failed.");
    // The case index again; the HTTP status 500 appears only inside the error text below.
    EXPECT_EQ(event.errorCode, "1");
    // The four response bytes are shown as the text "down", not as numbers.
    EXPECT_EQ(event.info.at("error"),
              JSONValue("unsuccessfulResponse(statusCode: 500, responseData: down)"));
    EXPECT_EQ(event.info.at("request_duration"), JSONValue(0.25));
    EXPECT_EQ(event.info.at("device"), JSONValue("iPhone14"));
    EXPECT_FALSE(event.info.contains("file"));
    EXPECT_EQ(event.createdAt, 500);

    // Without a duration the builder must not report 0.25; which value stands there instead is
    // left open.
    EXPECT_FALSE(selfDiagnostic::setupFailedEvent(error, environment, std::nullopt)
                     .info.at("request_duration") == JSONValue(0.25));
}

// Without rule errors the key is absent, rather than present with an empty array. Two equal errors
// give two equal entries, so the list is not reduced to distinct ones.
TEST(SelfDiagnosticEvents, CompletedSetupListsRuleErrorsOnlyWhenThereAreSome) {
    const auto environment = environmentWith({});
    EXPECT_FALSE(selfDiagnostic::setupCompletedEvent({}, environment, 1).info.contains("errors"));
    const auto event = selfDiagnostic::setupCompletedEvent(
        {std::make_exception_ptr(SamplingRule::DecodingError()),
         std::make_exception_ptr(SamplingRule::DecodingError())},
        environment, 1);
    EXPECT_EQ(event.info.at("errors"),
              JSONValue::array({"DecodingError.nameNotFound", "DecodingError.nameNotFound"}));
    EXPECT_EQ(event.severity, DebugEvent::Severity::info);
    // Rule errors do not make the setup a failure: the event stays at info severity and has no
    // error code.
    EXPECT_EQ(event.errorCode, std::nullopt);
}

// The operation passed to the wrapper decides the last category, here "sending_next_batch". The
// wrapper answers a function that takes the error and the environment, which is why a second call
// follows.
TEST(SelfDiagnosticEvents, FileSystemFailuresNameTheOperation) {
    const auto environment = environmentWith({});
    const auto event =
        selfDiagnostic::fileSystemErrorWrapper(&Categories::FileSystem::sendingNextBatch)(
            std::make_exception_ptr(LockedFile::Error::cannotOpenFile(2)), environment);
    EXPECT_EQ(event.categories,
              (std::vector<std::string>{"lurkwell_meta", "file_system", "sending_next_batch"}));
    EXPECT_EQ(event.description, "An operation on the device file system failed.");
    EXPECT_EQ(event.info.at("error_description"), JSONValue("Cannot open file. Errno: 2"));
}

} // namespace
} // namespace lurkwell
