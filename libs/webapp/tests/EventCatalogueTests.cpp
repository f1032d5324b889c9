/*
 * Pins down the severity, categories and info with which debug events reach the logging client.
 * Both tests work alike: a table pairs events with the expected strings, all events go through one
 * recorder in table order, and the records are then compared by position. Error events are sent
 * with trackAssertionFailure and arrive as critical, while info events are sent with track and
 * arrive as info. The expected strings are written out by hand instead of being derived from the
 * event types, so a changed code or key shows up as a failure.
 */
#include "libs/testing/Recorders.hpp"
#include "libs/webapp/Implementation/Events/InfoDebugEvent.hpp"
#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"

#include <gtest/gtest.h>

namespace wirelet {
namespace {

using Object = tamblin::JSONValue::Object;
using Severity = lurkwell::DebugEvent::Severity;
using Download = InfoDebugEvent::DownloadManagerEvent;

TEST(WireletEventCatalogue, ErrorEventsAreCriticalUnderAssertionFailureWithTheirInfo) {
    using P = LurkwellEvent::Plain;
    // The code is the last category of the recorded event; the three before it are the same for
    // every row.
    struct Case {
        LurkwellEvent event;
        std::string code;
        Object info;
    };
    // Codes are the event names in snake case, where a run of capitals stays one word, as in
    // missingWireletVC and "missing_wirelet_vc". Info keys do not always follow from the names,
    // for example "jscall". The Plain events carry no values, so their info must be empty. The
    // table is kept by hand: an event without a row here goes unchecked by this test.
    const std::vector<Case> cases{
        {LurkwellEvent::AddingDuplicateCallbackId{"id1"},
         "adding_duplicate_callback_id",
         {{"callback_id", "id1"}}},
        {LurkwellEvent::DuplicateFunctionNameExposure{"A.b"},
         "duplicate_function_name_exposure",
         {{"function_name", "A.b"}}},
        {LurkwellEvent::EvaluateTriggerFailed{"appOpen"},
         "evaluate_trigger_failed",
         {{"trigger", "appOpen"}}},
        {LurkwellEvent::JavaScriptEvaluationError{"f();", "ReferenceError"},
         "java_script_evaluation_error",
         {{"jscall", "f();"}, {"error", "ReferenceError"}}},
        {LurkwellEvent::UnknownWireletFunctionError{"boom"},
         "unknown_wirelet_function_error",
         {{"error", "boom"}}},
        {LurkwellEvent::WebAppAssertionFailure{"bad"},
         "web_app_assertion_failure",
         {{"message", "bad"}}},
        {LurkwellEvent::WebAppCalledMissingFunction{"X.y"},
         "web_app_called_missing_function",
         {{"function_name", "X.y"}}},
        {LurkwellEvent::WebAppRespondedToMissingCallbackId{"c"},
         "web_app_responded_to_missing_callback_id",
         {{"callback_id", "c"}}},
        {P::currentPresentationContinuationIsNil, "current_presentation_continuation_is_nil", {}},
        {P::duplicateWireletPresentation, "duplicate_wirelet_presentation", {}},
        {P::iosInputEncodingFailed, "ios_input_encoding_failed", {}},
        {P::iosOutputEncodingFailed, "ios_output_encoding_failed", {}},
        {P::malformedWebAppMessageExecutionHandler,
         "malformed_web_app_message_execution_handler",
         {}},
        {P::malformedWebAppMessageResponseHandler,
         "malformed_web_app_message_response_handler",
         {}},
        {P::missingWireletVC, "missing_wirelet_vc", {}},
        {P::missingNavigationKind, "missing_navigation_kind", {}},
        {P::missingTopMostViewController, "missing_top_most_view_controller", {}},
        {P::messageFromForeignPage, "message_from_foreign_page", {}},
    };
    // One recorder takes all events, so its list grows in the order of the table.
    const testsupport::RecordingLurkwell recording;
    for (const auto& c : cases) {
        trackAssertionFailure(recording.client(), c.event);
    }
    const auto events = recording.all();
    // Must be an ASSERT: the loop below indexes events by the position of the case, and a missing
    // record would make it read past the end.
    ASSERT_EQ(events.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Names the row in each failure message, since the index alone would say little.
        SCOPED_TRACE(cases[i].code);
        EXPECT_EQ(events[i].severity, Severity::critical);
        // Vectors compare in order, so the categories must run from the general to the specific
        // with the code at the end.
        EXPECT_EQ(events[i].categories,
                  (std::vector<std::string>{"wirelet", "ios-library", "assertion_failure",
                                            cases[i].code}));
        // The details belong in info; neither a description nor an error code may be set beside
        // it.
        EXPECT_EQ(events[i].description, std::nullopt);
        EXPECT_EQ(events[i].errorCode, std::nullopt);
        EXPECT_EQ(events[i].info, cases[i].info);
    }
}

TEST(WireletEventCatalogue, InfoEventsCarryTheirCategoriesAndInfo) {
    using Names = std::vector<std::string>;
    // Holds a list of categories rather than one code, because download events add two of them,
    // "download_manager" and their own, while the others add one.
    struct Case {
        InfoDebugEvent event;
        Names categories;
        Object info;
    };
    const auto url = *sys::URL::fromString("https://example.com/versions.json");
    // Download events with a value are wrapped in Download first, and those without one go through
    // InfoDebugEvent::downloadManager. Functions are reported here under "function_id", whereas
    // the error events above use "function_name", so the two keys are not interchangeable for
    // whoever reads the logs.
    const std::vector<Case> cases{
        {Download{Download::ConfigDecoded{url}},
         {"download_manager", "config_decoded"},
         {{"url", "https://example.com/versions.json"}}},
        {Download{Download::Exception{"offline"}},
         {"download_manager", "exception"},
         {{"error", "offline"}}},
        {InfoDebugEvent::downloadManager(Download::Plain::deletedOldCachedVersion),
         {"download_manager", "deleted_old_cached_version"},
         {}},
        {InfoDebugEvent::downloadManager(Download::Plain::usingCachedWebApp),
         {"download_manager", "using_cached_web_app"},
         {}},
        {InfoDebugEvent::downloadManager(Download::Plain::usingDownloadedWebApp),
         {"download_manager", "using_downloaded_web_app"},
         {}},
        {InfoDebugEvent::downloadManager(Download::Plain::usingHardCodedWebApp),
         {"download_manager", "using_hard_coded_web_app"},
         {}},
        {InfoDebugEvent::downloadManager(Download::Plain::webAppDownloadCompleted),
         {"download_manager", "web_app_download_completed"},
         {}},
        {InfoDebugEvent::EvaluateTriggerCalled{"appOpen"},
         {"evaluate_trigger_called"},
         {{"trigger", "appOpen"}}},
        {InfoDebugEvent::EvaluateTriggerSucceeded{"appOpen"},
         {"evaluate_trigger_succeeded"},
         {{"trigger", "appOpen"}}},
        {InfoDebugEvent::ExposedFunctionAdded{"A.b"},
         {"exposed_function_added"},
         {{"function_id", "A.b"}}},
        {InfoDebugEvent::ExposedFunctionCalled{"A.b"},
         {"exposed_function_called"},
         {{"function_id", "A.b"}}},
        {InfoDebugEvent::WebFunctionCalled{"evaluateTrigger", "C-1"},
         {"web_function_called"},
         {{"function_id", "evaluateTrigger"}, {"callback_id", "C-1"}}},
        {InfoDebugEvent::WebFunctionResponded{"C-1"},
         {"web_function_responded"},
         {{"callback_id", "C-1"}}},
    };
    const testsupport::RecordingLurkwell recording;
    for (const auto& c : cases) {
        track(recording.client(), c.event);
    }
    const auto events = recording.all();
    // Stops the test on a lost or extra record before the loop pairs records with cases by index.
    ASSERT_EQ(events.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Puts the shared prefix before the row's own categories. ConfigDecoded, for instance,
        // must arrive as wirelet, ios-library, download_manager, config_decoded, without the
        // "assertion_failure" that error events carry.
        Names expected{"wirelet", "ios-library"};
        expected.insert(expected.end(), cases[i].categories.begin(), cases[i].categories.end());
        // The last category is the most specific one, so it serves as the label of the row.
        SCOPED_TRACE(expected.back());
        EXPECT_EQ(events[i].severity, Severity::info);
        EXPECT_EQ(events[i].categories, expected);
        EXPECT_EQ(events[i].description, std::nullopt);
        EXPECT_EQ(events[i].info, cases[i].info);
    }
}

} // namespace
} // namespace wirelet
