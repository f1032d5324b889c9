/*
 * Exercises the tracking prompt, the identifiers that depend on it, and the camera permission with
 * its record on disk. The tracking and identifier tests build their own objects, while the camera
 * tests share one process-wide object and so reset it before use and at the end. In those, reset
 * followed by keepIn with the same path plays a relaunch: memory is cleared and the status must
 * come back from the file.
 */
#include "system/privacy/CameraAuthorization.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"
#include "system/privacy/TrackingAuthorization.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

using sys::privacy::DeviceIdentifiers;
using sys::privacy::TrackingAuthorization;

TEST(TrackingAuthorization, PromptsOnlyWhileUndeterminedAndRecordsEveryRequest) {
    TrackingAuthorization tracking;
    tracking.setAnswer(TrackingAuthorization::authorized);
    std::vector<TrackingAuthorization::RawStatus> answers;

    tracking.request([&](auto status) { answers.push_back(status); });
    // Changing the answer after the first prompt must have no effect: the first request fixed the
    // status at 3, so the second reports 3 too, giving two requests but one prompt.
    tracking.setAnswer(TrackingAuthorization::denied);
    tracking.request([&](auto status) { answers.push_back(status); });

    EXPECT_EQ(answers, (std::vector<TrackingAuthorization::RawStatus>{3, 3}));
    EXPECT_EQ(tracking.requestCount(), 2);
    EXPECT_EQ(tracking.promptCount(), 1);
}

TEST(DeviceIdentifiers, TheAdvertisingIdentifierNeedsAuthorisation) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    const sys::UUID configured;
    identifiers.setAdvertisingIdentifier(configured);

    EXPECT_EQ(identifiers.advertisingIdentifier().uuidString(),
              "00000000-0000-0000-0000-000000000000");
    tracking.setStatus(TrackingAuthorization::authorized);
    EXPECT_EQ(identifiers.advertisingIdentifier(), configured);
    tracking.setStatus(TrackingAuthorization::denied);
    // With the status denied, only the missing prompt system can let the identifier through, so
    // this isolates the availability half of the condition.
    tracking.setAvailable(false);
    EXPECT_EQ(identifiers.advertisingIdentifier(), configured);
}

TEST(DeviceIdentifiers, TheVendorIdentifierIsAbsentUntilConfigured) {
    TrackingAuthorization tracking;
    DeviceIdentifiers identifiers(tracking);
    EXPECT_FALSE(identifiers.identifierForVendor());
    const sys::UUID configured;
    identifiers.setIdentifierForVendor(configured);
    EXPECT_EQ(identifiers.identifierForVendor(), configured);
}

TEST(CameraAuthorization, AKeptAnswerSurvivesTheNextLaunchAndAnythingElseInItsFileIsIgnored) {
    using Status = sys::privacy::CameraAuthorization::Status;
    auto& camera = sys::privacy::CameraAuthorization::shared();
    sys::testing::TemporaryFolder folder;
    const auto file = folder.path() / "camera";
    camera.reset();
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::notDetermined) << "no file yet";
    // The completion is empty; what matters is that the prompt's default answer, authorized, gets
    // written to the file.
    camera.requestAccess({});
    camera.reset(); // the next launch
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::authorized);
    EXPECT_EQ(camera.promptCount(), 0);
    camera.setStatus(Status::denied);
    camera.reset();
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::denied);

    // Opening the stream truncates the file, so this text replaces the stored answer; the
    // temporary closes at the end of the statement, which flushes it before keepIn reads.
    std::ofstream(file) << "granted please\n";
    camera.reset();
    camera.keepIn(file);
    EXPECT_EQ(camera.status(), Status::notDetermined);
    camera.reset();
}

// Whatever else is at the record's place (a folder, a named pipe, a link to a device or to a
// pipe), reading it never waits: the permission is not determined, the prompt answers, the
// record is reported and moved aside, and the answer is kept for the next launch.
TEST(CameraAuthorization, AnyOtherFileAtTheRecordIsSetAsideAndTheAnswerIsKeptInItsPlace) {
    using Status = sys::privacy::CameraAuthorization::Status;
    auto& camera = sys::privacy::CameraAuthorization::shared();
    sys::testing::TemporaryFolder folder;
    struct Place {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Place> places = {
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }},
        {"a folder with a file in it",
         [](const auto& file) {
             std::filesystem::create_directory(file);
             // The inner file holds a word that looks like an answer, yet the status below must
             // stay undetermined, so nothing inside the folder may count.
             std::ofstream(file / "authorized") << "authorized\n";
         }},
        {"a named pipe", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to a device",
         [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); }},
        {"a link to a named pipe",
         [&folder](const auto& file) {
             // The pipe gets its own name beside the record, so that the record itself is the
             // link.
             const auto pipe = folder.path() / "pipe";
             ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
             std::filesystem::create_symlink(pipe, file);
         }},
        {"a dangling link",
         [](const auto& file) { std::filesystem::create_symlink("/nonexistent/x", file); }},
    };
    for (std::size_t i = 0; i < places.size(); ++i) {
        SCOPED_TRACE(places[i].name);
        // A fresh name for each place, such as camera-0 for the first, keeps one case's record and
        // its moved-aside file from meeting the next.
        const auto file = folder.path() / ("camera-" + std::to_string(i));
        places[i].make(file);
        camera.reset();
        ::testing::internal::CaptureStderr();
        camera.keepIn(file);
        const std::string reported = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find(file.string() + ": is not a regular file"), std::string::npos)
            << reported;
        EXPECT_EQ(camera.status(), Status::notDetermined);
        auto aside = file;
        aside += ".unusable";
        // exists follows links and is false for a dangling one, so is_symlink is asked first.
        EXPECT_TRUE(std::filesystem::is_symlink(aside) || std::filesystem::exists(aside));
        std::optional<bool> granted;
        camera.requestAccess([&granted](bool answer) { granted = answer; });
        // An unset optional differs from true, so this also fails if the completion had not run
        // before requestAccess returned.
        EXPECT_EQ(granted, true);
        EXPECT_EQ(camera.promptCount(), 1);

        camera.reset(); // the next launch
        camera.keepIn(file);
        EXPECT_EQ(camera.status(), Status::authorized);
    }
    camera.reset();
}

} // namespace
