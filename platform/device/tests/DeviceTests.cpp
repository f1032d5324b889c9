/*
 * Tests Device against a made-up profile and injected services. The devices built within one test
 * share its suite, keychain, identifiers, tracking status and main loop. A second device from the
 * same profile therefore stands for a later process start: it is a new object, but finds what an
 * earlier one stored. The receipt reader is a counting stub, so a test can tell a fresh read from
 * a stored answer.
 */
#include "platform/device/Device.hpp"
#include "system/runtime/MainLoop.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace tilvane {
namespace {

class DeviceTest : public ::testing::Test {
protected:
    // Builds a device on the fixture's services and keeps it until the test ends. The vector holds
    // pointers, so a returned reference stays valid when later calls make the vector grow.
    Device& device(DeviceProfile profile) {
        devices_.push_back(std::make_unique<Device>(
            std::move(profile), Device::Services{store_, identifiers_, tracking_, loop_, receipt_,
                                                 [this](const std::filesystem::path&) {
                                                     // The path is ignored; the answer is whatever
                                                     // receiptVersion_ holds when the reader is called,
                                                     // so a test can set it after the fixture is built.
                                                     ++receiptReads_;
                                                     return receiptVersion_;
                                                 }}));
        return *devices_.back();
    }
    static DeviceProfile profile(const char* model = "iPhone8,4") {
        DeviceProfile p;
        p.modelIdentifier = model;
        p.model = "iPod touch";
        p.systemVersion = "17.0";
        p.localeIdentifier = "de_DE";
        p.timeZoneIdentifier = "Europe/Rome";
        return p;
    }

    sys::TestMainLoop loop_;
    sys::security::KeychainStore keychain_;
    sys::UserDefaults suite_ = sys::UserDefaults::inMemory();
    DeviceInfoStore store_{suite_, keychain_, "app.id"};
    sys::privacy::TrackingAuthorization tracking_;
    // Needs tracking_ declared before it, because it is constructed from it.
    sys::privacy::DeviceIdentifiers identifiers_{tracking_};
    std::optional<std::filesystem::path> receipt_;
    std::optional<std::string> receiptVersion_;
    int receiptReads_ = 0;
    // Declared last so that the devices are destroyed first, before the services they were built
    // with.
    std::vector<std::unique_ptr<Device>> devices_;
};

TEST_F(DeviceTest, FactsComeFromTheProfile) {
    DeviceProfile p = profile();
    p.preferredLanguages = {"zh-Hans-CN", "en"};
    p.carrier = DeviceProfile::Carrier{"Carrier", "it"};
    Device& d = device(p);
    // The type is the profile's model without its space: "iPod touch" becomes "iPodtouch".
    EXPECT_EQ(d.deviceType(), "iPodtouch");
    EXPECT_EQ(Device::osName(), "iOS");
    // Language and country follow the locale de_DE, not the preferred languages, which start with
    // Chinese.
    EXPECT_EQ(d.languageCode(), "de");
    EXPECT_EQ(d.countryCode(), "DE");
    // The first preferred language loses its region but keeps its script: "zh-Hans-CN" gives
    // "zh-Hans", and "en-US" below gives "en".
    EXPECT_EQ(d.preferredLanguage(), "zh-Hans");
    EXPECT_EQ(d.timeZoneIdentifier(), "Europe/Rome");
    EXPECT_TRUE(d.timeZone());
    // Taken from the model identifier "iPhone8,4", even though the profile's model says iPod
    // touch.
    EXPECT_EQ(d.modelName(), "iPhone SE");
    EXPECT_TRUE(d.isSmall());
    EXPECT_FALSE(d.isIPad());
    EXPECT_EQ(d.carrierName(), "Carrier");
    EXPECT_EQ(d.carrierISO(), "it");

    DeviceProfile english = profile("iPad7,1");
    english.preferredLanguages = {"en-US"};
    EXPECT_EQ(device(english).preferredLanguage(), "en");
    EXPECT_TRUE(device(english).isIPad());
    DeviceProfile simulator = profile("x86_64");
    // The identifier x86_64 does not say phone or pad; the idiom settles the simulator's name.
    simulator.idiom = sys::ui::UserInterfaceIdiom::pad;
    EXPECT_EQ(device(simulator).modelName(), "iPad Simulator");
    EXPECT_FALSE(device(simulator).isSmall());
}

TEST_F(DeviceTest, FailedKernelValuesAreAbsentWithOneLine) {
    ::testing::internal::CaptureStdout();
    Device& d = device(profile());
    EXPECT_EQ(d.hardwareName(), std::nullopt);
    EXPECT_EQ(d.osBuild(), std::nullopt);
    EXPECT_EQ(d.deviceName(), "iPhone8,4");
    // Repeats a failed read: the expected output still has a single line for hw.model, so the
    // failure must not be reported again.
    d.hardwareName();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Failed to obtain hw.model -1\nFailed to obtain kern.osversion -1\n");
}

TEST_F(DeviceTest, DeviceIdFollowsTrackingOnceAndAStoredOneWins) {
    identifiers_.setAdvertisingIdentifier(
        *sys::UUID::fromString("11111111-1111-1111-1111-111111111111"));
    identifiers_.setIdentifierForVendor(
        sys::UUID::fromString("22222222-2222-2222-2222-222222222222"));
    tracking_.setStatus(sys::privacy::TrackingAuthorization::authorized);
    EXPECT_EQ(device(profile()).appTrackingAuthorizationStatus(), "authorized");
    // With tracking authorized the advertising identifier is chosen, and the read also stores it
    // in the suite, which the next step relies on.
    EXPECT_EQ(device(profile()).deviceId(), "11111111-1111-1111-1111-111111111111");
    EXPECT_EQ(suite_.string("device_id"), "11111111-1111-1111-1111-111111111111");

    tracking_.setStatus(sys::privacy::TrackingAuthorization::denied);
    // The stored id wins over the changed status. The vendor identifier comes in only after the
    // stored one is removed.
    EXPECT_EQ(device(profile()).deviceId(), "11111111-1111-1111-1111-111111111111");
    suite_.removeObject("device_id");
    EXPECT_EQ(device(profile()).deviceId(), "22222222-2222-2222-2222-222222222222");

    // The previous read stored the vendor id, so it has to go before the absent case can be seen.
    // With tracking denied and no vendor identifier, nothing is answered and nothing is stored.
    suite_.removeObject("device_id");
    identifiers_.setIdentifierForVendor(std::nullopt);
    EXPECT_EQ(device(profile()).deviceId(), std::nullopt);
    EXPECT_EQ(suite_.object("device_id"), std::nullopt);
}

TEST_F(DeviceTest, SettingACarrierFirstKeepsTheSetValue) {
    DeviceProfile p = profile();
    p.carrier = DeviceProfile::Carrier{"Computed", std::nullopt};
    Device& d = device(p);
    // Set before the first read, so that read must not replace it with "Computed" from the
    // profile. The value stays with this device: a new one without a carrier answers nullopt.
    d.setCarrierName("Set");
    EXPECT_EQ(d.carrierName(), "Set");
    EXPECT_EQ(device(profile()).carrierName(), std::nullopt);
}

TEST_F(DeviceTest, OriginalVersionIsReadFromTheReceiptInTheBackgroundOnce) {
    receipt_ = std::filesystem::path(::testing::TempDir()) / "receipt";
    std::ofstream(*receipt_) << "receipt";
    receiptVersion_ = "1.2";
    Device& d = device(profile());
    // Nothing is stored yet, so the first call answers nullopt; the version appears once the loop
    // has run the queued work.
    EXPECT_EQ(d.originalAppVersion(), std::nullopt);
    loop_.runUntilIdle();
    EXPECT_EQ(d.originalAppVersion(), "1.2");
    EXPECT_EQ(receiptReads_, 1);
    // The next process start answers from the store.
    EXPECT_EQ(device(profile()).originalAppVersion(), "1.2");
    EXPECT_EQ(receiptReads_, 1);
}

} // namespace
} // namespace tilvane
