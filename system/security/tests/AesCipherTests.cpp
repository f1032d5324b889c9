#include "system/security/AesCipher.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using namespace sys::security;
using sys::Data;

CryptStatus encryptOnce() {
    Data output;
    return aesCrypt(CryptOperation::encrypt, CipherMode::cbcPkcs7Padding, Data(32, 1), Data(16, 2),
                    Data{1, 2, 3}, output);
}

// Stands for a queue that finishes the writes posted to it when it is destroyed at exit.
struct EncryptsWhenDestroyed {
    ~EncryptsWhenDestroyed() {
        if (encryptOnce() != CryptStatus::success) {
            std::_Exit(2);
        }
    }
};

void encryptWhileExiting() {
    prepareCipher();
    static EncryptsWhenDestroyed builtAfterPreparing;
    encryptOnce(); // the first use of the cipher in this process
    std::exit(0);
}

TEST(AesCipherTest, ObjectsBuiltAfterPreparingTheCipherStillEncryptWhenDestroyedAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(encryptWhileExiting(), ::testing::ExitedWithCode(0), "");
}

} // namespace
