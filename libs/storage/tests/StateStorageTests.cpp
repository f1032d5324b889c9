/*
 * Runs the whole state storage stack over in-memory user defaults: a state becomes JSON, is
 * encrypted, and lands in one entry when the scheduler runs. Stores are reopened over the same
 * defaults and queue, so a value that reads back must come from the entry and not from the store
 * that wrote it. With the test scheduler a write shows only after the queue's run(), so the order
 * is write, run, read.
 */
#include "libs/storage/Persistence/StorageError.hpp"
#include "libs/storage/PersistenceImplementation/StateStorage.hpp"
#include "libs/storage/PersistenceImplementation/UserDefaultsStorage.hpp"
#include "libs/storage/TorvChronel/ImmediateScheduler.hpp"
#include "libs/storage/TorvChronel/TestScheduler.hpp"
#include "libs/storage/tests/RecordingLogger.hpp"
#include "libs/storage/tests/TestState.hpp"

#include <gtest/gtest.h>

namespace {

using namespace persistenceimplementation;
using persistence::StorageError;
using storagetests::RecordingLogger;
using storagetests::TestState;

// Thirty-two one-byte characters, the 256 bits that AES-256 takes; the wrong lengths below (31, 33
// and 0) are made from it.
const std::string key = "0123456789abcdef0123456789abcdef";
const sys::Data iv = sys::dataFromString("fedcba9876543210");

// A library's store as the libraries build it, over one user-defaults entry.
struct LibraryStore {
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    std::shared_ptr<torvchronel::TestScheduler> queue =
        std::make_shared<torvchronel::TestScheduler>();
    RecordingLogger log;

    persistence::Storage<TestState> open(std::string_view persistenceKey) const {
        return encryptedStateStorage<TestState>(userDefaults(defaults, "Legal"), persistenceKey, iv,
                                                queue, log.logger());
    }
};

TEST(StateStorageTest, AStateWrittenOnTheQueueReadsBackThroughANewStore) {
    LibraryStore library;
    // The store is a temporary that ends with this statement, so the queued write has to outlive
    // it.
    library.open(key).set(TestState("accepted", 2));
    EXPECT_EQ(library.open(key).get(), std::nullopt); // the write waits for the queue

    library.queue->run();

    EXPECT_EQ(library.open(key).get(), TestState("accepted", 2));
    const auto stored = library.defaults.data("Legal");
    ASSERT_TRUE(stored);
    // The JSON text is 29 bytes, which PKCS7 padding fills up to 32, two AES blocks of 16.
    EXPECT_EQ(stored->size() % 16, 0u);
    EXPECT_EQ(sys::stringFromData(*stored).find("accepted"), std::string::npos);
    EXPECT_EQ(crysmel::Encryption::decrypt(crysmel::Encryption::Algorithm::AES256, key,
                                           "fedcba9876543210", crysmel::Encryption::Options::PKCS7,
                                           *stored),
              sys::dataFromString(R"({"count":2,"name":"accepted"})"));
}

TEST(StateStorageTest, AnotherKeyReadsNothingAndItsNextWriteReplacesTheState) {
    LibraryStore library;
    library.open(key).set(TestState("first", 1));
    library.queue->run();

    const std::string otherKey = "abcdef0123456789abcdef0123456789";
    const auto other = library.open(otherKey);
    EXPECT_EQ(other.get(), std::nullopt);

    other.set(TestState("second", 2));
    library.queue->run();
    EXPECT_EQ(other.get(), TestState("second", 2));
    // Both keys share one entry, so the second state replaced the first and the first key finds
    // nothing it can read.
    EXPECT_EQ(library.open(key).get(), std::nullopt);
}

TEST(StateStorageTest, AKeyThatIsNot32BytesFailsEveryWriteAndReadsNothing) {
    for (const std::string& badKey : {key.substr(0, 31), key + "x", std::string()}) {
        LibraryStore library;
        const auto store = library.open(badKey);
        store.set(TestState("lost", 1));
        library.queue->run();

        EXPECT_EQ(library.defaults.object("Legal"), std::nullopt) << badKey.size();
        // The write fails on the queue, so it is logged once and not thrown to the caller of set.
        EXPECT_EQ(library.log.errors(),
                  std::vector<std::string>{"Writing the stored state failed: cannotEncryptData"});

        // A good key fills the entry, so the empty read below is due to the bad key and not to an
        // empty entry.
        library.open(key).set(TestState("kept", 2));
        library.queue->run();
        EXPECT_EQ(store.get(), std::nullopt);
    }
}

TEST(StateStorageTest, WithoutTheBatchedLayerA31ByteKeyThrows) {
    auto defaults = sys::UserDefaults::inMemory();
    const auto store = codable<TestState>(encrypted(userDefaults(defaults, "Legal"),
                                                    sys::dataFromString(key.substr(0, 31)), iv,
                                                    aesEncrypt, aesDecrypt));
    // With no scheduler in between, the write runs inside set and its exception reaches the
    // caller.
    EXPECT_THROW(store.set(TestState("lost", 1)), StorageError::Encryption);
    EXPECT_EQ(defaults.object("Legal"), std::nullopt);
}

TEST(StateStorageTest, APlainStateIsKeptAsJSONText) {
    auto defaults = sys::UserDefaults::inMemory();
    const auto store = plainStateStorage<TestState>(
        userDefaults(defaults, "Wrapton"), std::make_shared<torvchronel::ImmediateScheduler>(),
        tamblin::Logger::noop("test", tamblin::LogLevel::error));
    store.set(TestState("ready", 1));
    // The immediate scheduler needs no run(): the entry is filled when set returns.
    EXPECT_EQ(defaults.data("Wrapton"), sys::dataFromString(R"({"count":1,"name":"ready"})"));
    EXPECT_EQ(store.get(), TestState("ready", 1));
}

} // namespace
