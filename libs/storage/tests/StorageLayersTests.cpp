/*
 * Checks the storage layers one at a time: user defaults, files, encryption, JSON coding,
 * defaults, read-only access and logging. An in-memory byte storage takes the place of the layer
 * below, so a test can plant bytes, look at what was written and count the writes. Two rules
 * recur: stored bytes that cannot be decrypted or decoded read as nothing, while a value that
 * cannot be encrypted or encoded throws before the layer below is written.
 */
#include "libs/storage/Persistence/StorageError.hpp"
#include "libs/storage/PersistenceImplementation/CodableStorage.hpp"
#include "libs/storage/PersistenceImplementation/EncryptedStorage.hpp"
#include "libs/storage/PersistenceImplementation/FileStorage.hpp"
#include "libs/storage/PersistenceImplementation/StorageLayers.hpp"
#include "libs/storage/PersistenceImplementation/UserDefaultsStorage.hpp"
#include "libs/storage/tests/TestState.hpp"
#include "system/testing/HostileFiles.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace persistenceimplementation;
using persistence::Storage;
using persistence::StorageError;
using storagetests::TestState;

// Far more than the tests' files hold.
constexpr std::size_t limit = 1024;

// A byte storage in memory that counts its writes.
struct MemoryBytes {
    // Held by shared pointer so that the struct and the storages made from it see the same bytes
    // and the same count.
    std::shared_ptr<std::optional<sys::Data>> bytes = std::make_shared<std::optional<sys::Data>>();
    std::shared_ptr<int> writes = std::make_shared<int>(0);

    // The closures copy the pointers, not this struct, so a storage keeps working after the struct
    // is gone.
    Storage<sys::Data> storage() const {
        return Storage<sys::Data>([bytes = bytes] { return *bytes; },
                                  [bytes = bytes, writes = writes](const sys::Data& value) {
                                      *bytes = value;
                                      // Only writes through the storage are counted; bytes that a
                                      // test plants through the pointer are not.
                                      ++*writes;
                                  });
    }
};

// Every read throws and every write is dropped, to show what the outer layers do with an exception
// from below.
Storage<sys::Data> failingReads() {
    return Storage<sys::Data>(
        []() -> std::optional<sys::Data> { throw std::runtime_error("cannot read"); },
        [](const sys::Data&) {});
}

TEST(UserDefaultsStorageTest, ReadsOnlyBytesOfItsOwnEntry) {
    auto defaults = sys::UserDefaults::inMemory();
    const auto storage = userDefaults(defaults, "Legal");
    EXPECT_EQ(storage.get(), std::nullopt);

    // The entry now exists but holds text, which must read as nothing and not as the text's bytes.
    defaults.set("text", "Legal");
    EXPECT_EQ(storage.get(), std::nullopt);

    storage.set(sys::Data{1, 2});
    EXPECT_EQ(storage.get(), (sys::Data{1, 2}));
    EXPECT_EQ(defaults.data("Legal"), (sys::Data{1, 2}));
}

TEST(FileStorageTest, AMissingFileFailsTheReadAndAWrittenFileReadsBack) {
    const sys::testing::TemporaryFolder temporary;
    const fs::path& folder = temporary.path();
    for (const auto options : {WritingOptions::none, WritingOptions::atomic}) {
        const fs::path path = folder / (options == WritingOptions::atomic ? "atomic" : "plain");
        const auto storage = file(path, options, limit);
        // Unlike fileOrNothing, this storage treats an absent file as an error.
        EXPECT_THROW(storage.get(), fs::filesystem_error);

        storage.set(sys::dataFromString("state"));
        EXPECT_EQ(storage.get(), sys::dataFromString("state"));
        EXPECT_FALSE(fs::exists(path.string() + ".partial"));
        // State is private to the user, also when a file of another mode was there before.
        fs::permissions(path, fs::perms::all);
        // The mode was just widened to 0777, so this second write has to bring it back to 0600 and
        // not only set it on a new file.
        storage.set(sys::dataFromString("again"));
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    // The parent folder does not exist, and the write fails rather than creating it.
    EXPECT_THROW(file(folder / "missing" / "state", WritingOptions::atomic, limit).set({1}),
                 fs::filesystem_error);
}

TEST(FileStorageTest, FileOrNothingReadsAMissingFileAsNothingAndAWrittenFileBack) {
    const sys::testing::TemporaryFolder temporary;
    const auto storage = fileOrNothing(temporary.path() / "state", WritingOptions::atomic, limit);
    EXPECT_EQ(storage.get(), std::nullopt);

    storage.set(sys::dataFromString("state"));
    EXPECT_EQ(storage.get(), sys::dataFromString("state"));
    // Only the read of an absent file is softened to nothing; a write that fails still throws.
    EXPECT_THROW(
        fileOrNothing(temporary.path() / "missing" / "state", WritingOptions::atomic, limit)
            .set({1}),
        fs::filesystem_error);
}

// What cannot be the store's file fails the read at once with the file system's error, without
// waiting on it or taking it into memory: a named pipe, a folder, and a file past the limit
// (one gibibyte, sparse) is refused from its size alone.
TEST(FileStorageTest, WhatCannotBeTheStoresFileFailsTheReadAtOnce) {
    const sys::testing::TemporaryFolder temporary;
    const fs::path pipe = temporary.path() / "pipe";
    // Opening a pipe to read normally blocks until someone writes to it, which is why the reads
    // below run under a time limit.
    sys::testing::makePipe(pipe);
    const fs::path huge = temporary.path() / "huge";
    sys::testing::makeSparseFile(huge);
    const fs::path justOver = temporary.path() / "just-over";
    // 1024 + 1 = 1025 bytes, the smallest size that must be refused.
    std::ofstream(justOver) << std::string(limit + 1, 'x');
    const std::vector<std::pair<fs::path, std::errc>> cases = {
        {pipe, std::errc::invalid_argument},
        {temporary.path(), std::errc::invalid_argument},
        {huge, std::errc::file_too_large},
        {justOver, std::errc::file_too_large},
    };
    // Taken before the first read, so that the difference at the end covers all four cases.
    const std::size_t peakBefore = sys::testing::peakResidentBytes();
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path.string());
        const bool returned = sys::testing::returnsWithin(std::chrono::seconds(5), pipe, [&] {
            try {
                fileOrNothing(path, WritingOptions::atomic, limit).get();
                // Reached only when the read returned instead of throwing.
                ADD_FAILURE() << "read";
            } catch (const fs::filesystem_error& error) {
                EXPECT_EQ(error.code(), expected) << error.what();
            }
        });
        EXPECT_TRUE(returned) << "waited";
    }
    // 64 << 20 is 67,108,864 bytes, a sixteenth of the sparse file, so reading that file whole
    // would break the bound.
    EXPECT_LT(sys::testing::peakResidentBytes() - peakBefore, std::size_t{64} << 20);
}

TEST(EncryptedStorageTest, AFailedEncryptionThrowsAndWritesNothing) {
    MemoryBytes inner;
    // A cipher that gives no result, used for both directions: the write must turn that into an
    // exception, the read into nothing.
    const Cipher refuse = [](auto&&...) -> std::optional<sys::Data> { return std::nullopt; };
    const auto storage =
        encrypted(inner.storage(), sys::Data(32, 1), sys::Data(16, 2), refuse, refuse);

    EXPECT_THROW(storage.set({1}), StorageError::Encryption);
    // The count shows that the exception came before the inner storage was touched.
    EXPECT_EQ(*inner.writes, 0);

    *inner.bytes = sys::Data{9};
    EXPECT_EQ(storage.get(), std::nullopt); // bytes that do not decrypt read as nothing
}

TEST(EncryptedStorageTest, PassesAES256AndTheKeyAndVectorUnchanged) {
    MemoryBytes inner;
    std::vector<crysmel::Encryption::Algorithm> algorithms;
    // Reversing is its own inverse, so one function serves both directions: 1, 2, 3 is stored as
    // 3, 2, 1 and reads back as 1, 2, 3.
    const Cipher reverse = [&](const sys::Data& data, const sys::Data& key, const sys::Data& iv,
                               crysmel::Encryption::Algorithm algorithm) {
        // Three and five bytes are not AES sizes; the layer hands them on unchecked and leaves
        // lengths to the cipher.
        EXPECT_EQ(key, sys::Data(3, 7));
        EXPECT_EQ(iv, sys::Data(5, 8));
        algorithms.push_back(algorithm);
        return std::optional<sys::Data>(sys::Data(data.rbegin(), data.rend()));
    };
    const auto storage =
        encrypted(inner.storage(), sys::Data(3, 7), sys::Data(5, 8), reverse, reverse);
    storage.set({1, 2, 3});
    EXPECT_EQ(*inner.bytes, (sys::Data{3, 2, 1}));
    EXPECT_EQ(storage.get(), (sys::Data{1, 2, 3}));
    // One entry from the write and one from the read.
    EXPECT_EQ(algorithms, std::vector(2, crysmel::Encryption::Algorithm::AES256));
}

TEST(CodableStorageTest, BytesThatDoNotDecodeReadAsNothingUntilTheNextWrite) {
    MemoryBytes inner;
    const auto storage = codable<TestState>(inner.storage());
    EXPECT_EQ(storage.get(), std::nullopt);

    // Three ways to fail: text that is not JSON, a missing count, and a name of the wrong type.
    for (const std::string stored :
         {"not json", R"({"name": "old"})", R"({"name": 1, "count": 2})"}) {
        *inner.bytes = sys::dataFromString(stored);
        EXPECT_EQ(storage.get(), std::nullopt) << stored;
    }
    storage.set(TestState("new", 2));
    EXPECT_EQ(storage.get(), TestState("new", 2));
}

TEST(CodableStorageTest, AnAbsentOptionalIsStoredAsJSONNull) {
    MemoryBytes inner;
    const auto storage = codable<std::optional<int>>(inner.storage());
    storage.set(std::nullopt);
    EXPECT_EQ(*inner.bytes, sys::dataFromString("null"));
    // The outer optional says that something was stored, the inner one that it was null; comparing
    // with a plain nullopt would mean an empty storage.
    EXPECT_EQ(storage.get(), std::optional<std::optional<int>>(std::optional<int>()));
}

TEST(CodableStorageTest, AnEncodingErrorFailsTheWriteAndWritesNothing) {
    MemoryBytes inner;
    const auto storage = codable<double>(inner.storage());
    // JSON has no form for NaN, so encoding throws before the inner storage is called.
    EXPECT_THROW(storage.set(std::numeric_limits<double>::quiet_NaN()), sys::EncodingError);
    EXPECT_EQ(*inner.writes, 0);
}

TEST(StorageLayersTest, DefaultReadOnlyAndNoop) {
    MemoryBytes inner;
    const auto bytes = inner.storage();
    EXPECT_EQ(withDefault(bytes, sys::Data{7}).get(), sys::Data{7});

    // A read-only storage drops the write silently; with false the same call goes through.
    readOnly(bytes, true).set({1});
    EXPECT_EQ(*inner.writes, 0);
    readOnly(bytes, false).set({1});
    EXPECT_EQ(bytes.get(), sys::Data{1});
    // The default fills in only for an empty read, so the stored 1 now wins over 7.
    EXPECT_EQ(withDefault(bytes, sys::Data{7}).get(), sys::Data{1});

    const auto nothing = noop<TestState>();
    nothing.set(TestState("lost", 1));
    EXPECT_EQ(nothing.get(), std::nullopt);
}

TEST(StorageLayersTest, GetOrFailHandsAFailingReadToTheHandler) {
    std::string message;
    int line = 0;
    // The handler receives the line of the getOrFail call, and the last expectation finds that
    // line by counting seven lines up from itself. Adding or removing a line between the two, even
    // a comment, makes the test fail.
    const auto value =
        failingReads().getOrFail([&](std::string_view text, std::string_view, int at) {
            message = text;
            line = at;
            return sys::Data{5};
        });
    EXPECT_EQ(value, sys::Data{5});
    EXPECT_EQ(message, "This storage does not contain any value.");
    EXPECT_EQ(line, __LINE__ - 7);
}

TEST(StorageLayersTest, TheConsoleLoggerWritesOneLinePerSuccessfulCall) {
    MemoryBytes inner;
    const auto storage =
        logged(codable<TestState>(inner.storage()), Logger<TestState>::console("read", "wrote"));
    // The first read is of an empty storage and logs "nothing read"; the others print the state
    // through its stream operator.
    testing::internal::CaptureStdout();
    storage.get();
    storage.set(TestState("state", 3));
    storage.get();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "read: nothing read\nwrote: state #3\nread: state #3\n");

    const auto failing = logged(failingReads(), Logger<sys::Data>::console("read", "wrote"));
    testing::internal::CaptureStdout();
    // The exception passes through the logging layer, and no line is printed for the failed call.
    EXPECT_THROW(failing.get(), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

} // namespace
