// A keychain file from disk → the keychain store; every item it holds must be answerable, and a
// write after it must leave a file that opens again.
#include "fuzz/FuzzInput.hpp"
#include "system/security/KeychainStore.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto file = fuzzing::scratchFile("keychain.json", bytes, size);
    std::vector<sys::security::KeychainAttributes> items;
    try {
        sys::security::KeychainStore store(file);
        sys::security::KeychainAttributes everything;
        everything.returnData = true;
        (void)store.copyAllMatching(everything, items);
        sys::security::KeychainAttributes added;
        added.itemClass = sys::security::ItemClass::genericPassword;
        added.service = "fuzz";
        added.account = "probe";
        added.valueData = sys::Data{1, 2, 3};
        if (store.add(added) != sys::security::status::success) {
            return 0;
        }
    } catch (const std::exception&) {
        // A typed refusal of the file: nothing was replaced.
        return 0;
    }
    sys::security::KeychainStore reopened(file);
    sys::security::KeychainAttributes probe;
    probe.service = "fuzz";
    probe.returnData = true;
    std::optional<sys::Data> found;
    (void)reopened.copyMatching(probe, found);
    if (!found) {
        fuzzing::fail("an item added after reading a file did not survive reopening it");
    }
    return 0;
}
