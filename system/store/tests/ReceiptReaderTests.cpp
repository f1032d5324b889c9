/*
 * Reads receipts made by ReceiptBuilder back through ReceiptReader, checking both the version
 * found and the reason given for each refusal. The fixture supplies a temporary folder and a
 * signing store, and each test writes its files there before reading them.
 */
#include "system/store/ReceiptReader.hpp"
#include "system/store/testing/ReceiptBuilder.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using sys::store::ReceiptError;
using sys::store::ReceiptReader;

class ReceiptFiles : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name) const { return folder.path() / name; }
    void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Errors of other types pass through and fail the test.
    ReceiptError::Reason failureReason(const std::filesystem::path& path,
                                       const std::string& certificate) {
        try {
            ReceiptReader::originalApplicationVersion(path, certificate);
        } catch (const ReceiptError& error) {
            return error.reason();
        }
        // The return below only satisfies the compiler; the failure is already recorded, even if
        // the caller expected `missing`.
        ADD_FAILURE() << "the receipt was read";
        return ReceiptError::Reason::missing;
    }

    sys::testing::TemporaryFolder folder;
    // GoogleTest builds a new fixture for each test, so each gets its own key and certificate.
    sys::store::testing::ReceiptBuilder store;
};

TEST_F(ReceiptFiles, ReadsTheOriginalApplicationVersionOfASignedReceipt) {
    store.write(file("receipt"), "1.2.3");
    EXPECT_EQ(ReceiptReader::originalApplicationVersion(file("receipt"), store.certificatePEM()),
              "1.2.3");
}

TEST_F(ReceiptFiles, RefusesWhatIsNotAReadableSignedReceipt) {
    store.write(file("noVersion"), std::nullopt);
    std::vector<unsigned char> damaged = store.receipt("42");
    // Half the container is gone while its outer length still promises the whole.
    damaged.resize(damaged.size() / 2);
    writeBytes(file("damaged"), damaged);
    // A sequence header that claims 65535 bytes, followed by only one.
    writeBytes(file("random"), {0x30, 0x82, 0xFF, 0xFF, 0x01});
    // The file exists with no bytes, which must be told apart from an absent one.
    writeBytes(file("empty"), {});
    // Both builders use the same certificate name and serial number, so only the keys tell the
    // signers apart.
    sys::store::testing::ReceiptBuilder otherStore;
    otherStore.write(file("otherSigner"), "42");

    struct Case {
        std::string name;
        std::string certificate;
        ReceiptError::Reason reason;
    };
    // No file named "absent" is ever written, which gives the `missing` case.
    const std::vector<Case> cases = {
        {"absent", store.certificatePEM(), ReceiptError::Reason::missing},
        {"noVersion", store.certificatePEM(), ReceiptError::Reason::noOriginalVersion},
        {"damaged", store.certificatePEM(), ReceiptError::Reason::unreadable},
        {"random", store.certificatePEM(), ReceiptError::Reason::unreadable},
        {"empty", store.certificatePEM(), ReceiptError::Reason::unreadable},
        {"otherSigner", store.certificatePEM(), ReceiptError::Reason::unverified},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(failureReason(file(entry.name), entry.certificate), entry.reason) << entry.name;
    }
    // This receipt is complete and properly signed, so the empty certificate is the only reason
    // left to refuse it.
    store.write(file("receipt"), "1.0");
    EXPECT_EQ(failureReason(file("receipt"), ""), ReceiptError::Reason::unverified)
        << "with no store certificate nothing is trusted";
}

} // namespace
