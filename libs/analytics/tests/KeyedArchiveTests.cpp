/*
 * Checks the reader that turns a binary property list holding a keyed archive into a JSON object,
 * and the user info functions that migrate such an archive. Good files must give exact values;
 * malformed, cyclic or oversized ones must give an empty result, quickly and in bounded memory.
 * The inputs come from stored fixtures, from two builders, or from bytes put together by hand
 * where the builders cannot express the shape. Growth checks compare timings at different sizes,
 * not against a fixed time limit.
 */
#include "libs/analytics/Sources/Core/KeyedArchive.hpp"
#include "libs/analytics/Sources/Core/UserInfo.hpp"
#include "libs/analytics/tests/AnalyticsFakes.hpp"
#include "libs/analytics/tests/BinaryPropertyListBuilder.hpp"
#include "system/testing/GrowthCheck.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tuple>

namespace vesko {
namespace {

using tamblin::JSONValue;

TEST(KeyedArchiveTest, ResolvesTheObjectGraphKeepingBooleansApartFromNumbers) {
    // The whole object is compared, so true turning into 1, a lost null or an unexpected extra
    // entry would fail.
    const auto dictionary = unarchiveKeyedDictionary(testing::testData("LegacyUserInfo.bplist"));
    ASSERT_TRUE(dictionary);
    const JSONValue::Object expected{
        {"app_version", "3.2"},
        {"experiment_P", "alpha"},
        {"experiment_Q", 2},
        {"experiment_", "empty"},
        {"flag", JSONValue::bool_(true)},
        {"ratio", 3.25},
        {"whole", 3},
        {"nothing", nullptr},
        {"list", JSONValue::array({1, "x"})},
        {"nested", JSONValue::object({{"k", "v"}})},
    };
    EXPECT_EQ(*dictionary, expected) << "the date entry has no conversion and is left out";
}

TEST(KeyedArchiveTest, RefusesWhatIsNotAWellFormedArchiveOfADictionary) {
    for (const char* name :
         {"CyclicArchive.bplist", "DanglingReference.bplist", "ArrayRoot.bplist"}) {
        EXPECT_FALSE(unarchiveKeyedDictionary(testing::testData(name))) << name;
    }
    // The text shares the eight opening characters of a real file, so a check of the header alone
    // would let it through.
    const std::string text = "bplist00 but not really";
    EXPECT_FALSE(unarchiveKeyedDictionary(sys::Data(text.begin(), text.end())));
    EXPECT_FALSE(unarchiveKeyedDictionary({}));
}

// Shapes that would make the property-list reader recurse out of stack or unfold without end,
// and frames that point outside the file: refused before the reader builds anything.
TEST(KeyedArchiveTest, RefusesHostileFramesBeforeReadingThem) {
    using Builder = testing::BinaryPropertyListBuilder;
    // Each case holds a function, not bytes, so a file is built only when its turn comes.
    const std::vector<std::pair<const char*, std::function<sys::Data()>>> cases = {
        {"100,000 nested arrays",
         [] {
             Builder plist;
             auto inner = plist.array({});
             // A reader that calls itself once per level would need 100,000 nested calls for this
             // file.
             for (int level = 0; level < 100'000; ++level) {
                 inner = plist.array({inner});
             }
             return plist.finish(inner);
         }},
        {"an array inside itself",
         [] {
             Builder plist;
             // nextRef() gives the number the array is about to receive, so its single element
             // refers back to the array itself.
             return plist.finish(plist.array({plist.nextRef()}));
         }},
        {"sixty levels of a container shared twice",
         [] {
             Builder plist;
             auto shared = plist.string("leaf");
             // Each level names the level below twice. Sixty small arrays thus stand for 2^60
             // leaves, although no object contains itself.
             for (int level = 0; level < 60; ++level) {
                 shared = plist.array({shared, shared});
             }
             return plist.finish(plist.dictionary({{plist.string("$objects"), shared}}));
         }},
        {"a reference past the object table",
         [] {
             Builder plist;
             // The array is the last object in the table, so a number five beyond its own names
             // nothing.
             return plist.finish(plist.array({plist.nextRef() + 5}));
         }},
        {"a top object past the object table",
         [] {
             Builder plist;
             // The text is the only object and the top number is one beyond it. The elements are
             // in order here; the trailer's top reference is what fails.
             return plist.finish(plist.string("x") + 1);
         }},
        {"a text longer than the file",
         [] {
             Builder plist;
             auto bytes = plist.finish(plist.string("short"));
             // Byte 8 is the marker of the first object, right after the eight bytes of
             // "bplist00".
             bytes[8] = 0x5F; // extended length follows: 0x13 and eight bytes
             return bytes;
         }},
        {"an offset table past the end",
         [] {
             Builder plist;
             auto bytes = plist.finish(plist.string("x"));
             // The file ends with the offset table's position, highest byte first, so this is its
             // lowest byte. Setting it to 0xFF puts the table at 255 or beyond, while the file is
             // far shorter.
             bytes[bytes.size() - 1] = 0xFF;
             return bytes;
         }},
    };
    for (const auto& [name, make] : cases) {
        EXPECT_FALSE(unarchiveKeyedDictionary(make())) << name;
    }
}

// A flat dictionary and a graph of shared objects read in time linear in their size; a graph
// that unfolds exponentially is refused at the value limit.
TEST(KeyedArchiveTest, LargeAndSharedGraphsReadInLinearTime) {
    // Gives a dictionary where no object is shared, so file size and number of values grow
    // together.
    auto flat = [](std::size_t entries) {
        testing::KeyedArchiveBuilder archive;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> members;
        for (std::size_t i = 0; i < entries; ++i) {
            members.emplace_back(archive.text("key" + std::to_string(i)),
                                 archive.number(static_cast<std::int64_t>(i)));
        }
        return archive.finish(archive.dictionary(members));
    };
    // Each level holds `width` references to the one level below, unfolding into width^levels
    // values; the root holds `uses` references to the top level.
    auto shared = [](std::size_t levels, std::size_t width, std::size_t uses = 1) {
        testing::KeyedArchiveBuilder archive;
        auto below = archive.dictionary({{archive.text("leaf"), archive.number(1)}});
        for (std::size_t level = 0; level < levels; ++level) {
            // The same reference is repeated, so a level adds one object to the file while
            // multiplying the unfolded values by the width.
            below = archive.array(std::vector<std::uint32_t>(width, below));
        }
        const auto top = archive.array(std::vector<std::uint32_t>(uses, below));
        return archive.finish(archive.dictionary({{archive.text("root"), top}}));
    };

    const auto read = unarchiveKeyedDictionary(flat(1000));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1000u);
    EXPECT_EQ(read->at("key999"), JSONValue(999));
    // Three levels of width ten unfold into 10^3 = 1,000 leaf dictionaries, which is still within
    // the limit. The refused graph below has more levels but is also a tiny file.
    const auto unfolded = unarchiveKeyedDictionary(shared(3, 10));
    ASSERT_TRUE(unfolded);
    // The outer array has one element because uses defaults to 1; the widths of ten begin one
    // level further in.
    const auto& top = std::get<JSONValue::Array>(unfolded->at("root").payload());
    ASSERT_EQ(top.size(), 1u);
    const auto& level = std::get<JSONValue::Array>(top[0].payload());
    ASSERT_EQ(level.size(), 10u);
    EXPECT_EQ(level[9], level[0]);
    EXPECT_EQ(std::get<JSONValue::Array>(level[9].payload()).size(), 10u);
    EXPECT_FALSE(unarchiveKeyedDictionary(shared(40, 2))) << "unfolds into 2^40 values";

    // Holds the file for the current size. The last lambda of each measurement fills it and the
    // first one reads it, which keeps building apart from reading.
    std::vector<sys::Data> inputs;
    const auto flatGrowth = sys::testing::measureGrowth(
        2000, [&](std::size_t) { EXPECT_TRUE(unarchiveKeyedDictionary(inputs.back())); }, 3,
        [&](std::size_t size) { inputs = {flat(size)}; });
    EXPECT_LT(flatGrowth.ratio(), sys::testing::linearGrowthBound);
    // One level of width ten is fixed and the number of uses grows: 200 uses unfold into 2,000
    // leaf dictionaries. The work should follow the number of uses.
    const auto sharedGrowth = sys::testing::measureGrowth(
        200, [&](std::size_t) { EXPECT_TRUE(unarchiveKeyedDictionary(inputs.back())); }, 3,
        [&](std::size_t size) { inputs = {shared(1, 10, size)}; });
    EXPECT_LT(sharedGrowth.ratio(), sys::testing::linearGrowthBound);
}

// Hand-made files whose frame or graph would make the reading quadratic or unfold a shared
// object into gigabytes: each is read (and refused) quickly, whatever the machine's load.
TEST(KeyedArchiveTest, AliasedAndOverlappingObjectsReadInLinearTimeAndBoundedMemory) {
    // Appends the lowest `size` bytes of the value, highest first. The value 300 in two bytes
    // becomes 0x01 0x2C.
    auto bigEndian = [](std::string& out, std::uint64_t value, int size) {
        for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) {
            out += static_cast<char>((value >> shift) & 0xFF);
        }
    };
    // "bplist00", the object bytes, then the offset table and the trailer (offsets of 8 bytes,
    // references of `referenceSize`).
    auto frame = [&](const std::string& objects, const std::vector<std::uint64_t>& offsets,
                     std::uint64_t top, int referenceSize) {
        // Offsets count from the start of the file, header included, so the first object is at 8.
        std::string file = "bplist00" + objects;
        const std::uint64_t table = file.size();
        for (const std::uint64_t offset : offsets) {
            bigEndian(file, offset, 8);
        }
        // The 32-byte trailer: six zero bytes, the two sizes, then three eight-byte numbers for
        // the object count, the top object and the table position. The order is set by the format.
        file += std::string(6, '\0') + '\x08' + static_cast<char>(referenceSize);
        bigEndian(file, offsets.size(), 8);
        bigEndian(file, top, 8);
        bigEndian(file, table, 8);
        return sys::Data(file.begin(), file.end());
    };
    // Each shape made at a size: the number of references, arrays or uses that alias one object.
    using Cases =
        std::vector<std::tuple<const char*, std::size_t, std::function<sys::Data(std::size_t)>>>;
    const Cases cases = {
        {"offsets naming one array of as many references (21,844: 256 KiB)", 21'844,
         [&](std::size_t count) {
             // The text takes two bytes at offset 8, so the array starts at 10, which is the
             // offset given below to the other entries.
             std::string objects = "\x51x\xAF\x13"; // the text "x", then the array's marker
             bigEndian(objects, count, 8);
             objects += std::string(4 * count, '\0'); // every reference names the text
             // Object 0 is the text and the remaining entries name the same array. Reading it
             // afresh for each entry would visit 21,844 times 21,844 references, about 477
             // million, from a file of some 256 KiB.
             std::vector<std::uint64_t> offsets(count + 1, 10);
             offsets[0] = 8;
             return frame(objects, offsets, 1, 4);
         }},
        {"overlapping arrays, each of the references after it (16,384: 192 KiB)", 16'384,
         [&](std::size_t arrays) {
             // Every fourth byte starts an array whose one-byte references are the bytes of the
             // arrays after it.
             std::string objects;
             // Writes twice as many array headers as are named. An array claims 2 * arrays + 128
             // bytes of references, and the unnamed second half gives the last named array enough
             // bytes to stay inside the file.
             for (std::size_t copy = 0; copy < 2 * arrays; ++copy) {
                 objects += "\xAF\x11";
                 bigEndian(objects, 2 * arrays + 128, 2);
             }
             std::vector<std::uint64_t> offsets;
             // Steps of 4 match the header length: two marker bytes and a two-byte count. With
             // 16,384 arrays of 32,896 references each, reading them separately would take about
             // 539 million steps.
             for (std::uint64_t at = 8; offsets.size() < arrays; at += 4) {
                 offsets.push_back(at);
             }
             return frame(objects, offsets, 0, 1);
         }},
        {"a 100 KB text named by archived references (6,000)", 6'000,
         [](std::size_t uses) {
             testing::KeyedArchiveBuilder archive;
             // The text is stored once but named 6,000 times. A copy for each use would need about
             // 600 MB.
             const auto text = archive.text(std::string(100'000, 't'));
             const auto list = archive.array(std::vector<std::uint32_t>(uses, text));
             return archive.finish(archive.dictionary({{archive.text("root"), list}}));
         }},
        {"a 100 KB text named by the object table (6,000 times)", 6'000,
         [](std::size_t uses) {
             testing::BinaryPropertyListBuilder plist;
             const auto text = plist.string(std::string(100'000, 't'));
             // These become archive entries 0 and 1, the null marker and the class; the list
             // itself follows as entry 2.
             std::vector<testing::BinaryPropertyListBuilder::Ref> objects{
                 plist.string("$null"),
                 plist.dictionary({{plist.string("$classname"), plist.string("NSArray")}})};
             std::vector<testing::BinaryPropertyListBuilder::Ref> elements;
             // The texts start at entry 3, so the uids run from 3 to uses + 2. Each is a different
             // archive index, though they all lead to one stored text, so the sharing cannot be
             // seen from the uids.
             for (std::uint32_t index = 3; index < uses + 3; ++index) {
                 elements.push_back(plist.uid(index));
             }
             objects.push_back(
                 plist.dictionary({{plist.string("$class"), plist.uid(1)},
                                   {plist.string("NS.objects"), plist.array(elements)}}));
             // Repeats one property list reference, which adds entries to the object table array
             // without adding text to the file.
             objects.insert(objects.end(), uses, text);
             const auto top = plist.dictionary({{plist.string("root"), plist.uid(2)}});
             return plist.finish(plist.dictionary(
                 {{plist.string("$objects"), plist.array(objects)}, {plist.string("$top"), top}}));
         }},
    };
    // The process's peak resident size rises only by what a reading holds at once.
    auto peakKilobytes = [] {
        // The peak is a high-water mark that never falls, so the difference is zero when a reading
        // stays below what the process used before.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    for (const auto& [name, size, make] : cases) {
        const sys::Data bytes = make(size);
        // Taken after the file is built, so memory used for building does not count against the
        // reading.
        const long peakBefore = peakKilobytes();
        EXPECT_FALSE(unarchiveKeyedDictionary(bytes)) << name;
        // On Linux the figure is in kilobytes, which makes the bound 64 MiB, far below the 600 MB
        // that copies of the shared text would take.
        EXPECT_LT(peakKilobytes() - peakBefore, 64 * 1024) << name;
        // The read's time grows with the file, not with its square: an eighth of the shape
        // against the whole, timed in one run.
        const auto growth = sys::testing::measureGrowthOn(
            size / 8, make, [](const sys::Data& file) { (void)unarchiveKeyedDictionary(file); }, 3);
        EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound) << name;
    }

    // Sharing within the limits still reads, each use holding the whole value.
    testing::KeyedArchiveBuilder archive;
    // The same shape as the refused list, but small: 1,000 uses of 1,000 characters unfold into
    // about 1 MB. This guards against a limit that refuses sharing as such.
    const auto text = archive.text(std::string(1'000, 't'));
    const auto list = archive.array(std::vector<std::uint32_t>(1'000, text));
    const auto read = unarchiveKeyedDictionary(
        archive.finish(archive.dictionary({{archive.text("root"), list}})));
    ASSERT_TRUE(read);
    const auto& elements = std::get<JSONValue::Array>(read->at("root").payload());
    ASSERT_EQ(elements.size(), 1'000u);
    EXPECT_EQ(elements.back(), JSONValue(std::string(1'000, 't')));
}

TEST(UserInfoTest, FirstReadMigratesTheLegacyItemCollectingExperiments) {
    testing::MemorySecrets secrets;
    // Only the legacy item exists, so the first read has to convert it.
    secrets.store->setData(testing::testData("LegacyUserInfo.bplist"),
                           storages::SecretsStorageKey<sys::Data>("LegacyUserInfo"));
    const auto info = userinfo::userInfo(*secrets.store).data;
    EXPECT_EQ(info.at("app_version"), JSONValue("3.2"));
    // Entries whose names begin with "experiment_" move into one object under the rest of their
    // name. The bare "experiment_" leaves an empty rest, which is kept as a key.
    EXPECT_EQ(info.at("experiment"), JSONValue::object({{"P", "alpha"}, {"Q", 2}, {"", "empty"}}));
    EXPECT_FALSE(info.contains("experiment_P"));
    // Reading also saves the converted form under the new key, so the read changes the store.
    EXPECT_TRUE(secrets.store->data(storages::SecretsStorageKey<sys::Data>("Vesko-User-Info")));
}

TEST(UserInfoTest, StartCleanUpsAndShallowMerge) {
    testing::MemorySecrets secrets;
    // A store with neither form gives empty data and no error.
    EXPECT_TRUE(userinfo::userInfo(*secrets.store).data.empty());
    userinfo::updateUserInfo(*secrets.store,
                             {{"device_name", "phone"},
                              {"device", JSONValue::object({{"name", "n"}, {"type", "t"}})},
                              {"bundle_version", 204}});
    // The name is removed in two places, the top-level "device_name" and the "name" inside
    // "device", while the device's type stays.
    userinfo::removeDeviceNameFromUserInfo(*secrets.store);
    // The number 204 becomes the text "204" in the store, so the user info is read again before
    // checking.
    userinfo::convertBundleVersionToString(*secrets.store);
    auto info = userinfo::userInfo(*secrets.store).data;
    EXPECT_FALSE(info.contains("device_name"));
    EXPECT_EQ(info.at("device"), JSONValue::object({{"type", "t"}}));
    EXPECT_EQ(info.at("bundle_version"), JSONValue("204"));

    // The merge works on top-level keys: the new "device" replaces the old object whole, so "type"
    // is gone. The returned data is already the merged result.
    info = userinfo::updateUserInfo(
        *secrets.store, {{"device", JSONValue::object({{"x", 1}})}, {"bundle_version", 1.5}});
    EXPECT_EQ(info.at("device"), JSONValue::object({{"x", 1}}));
    // A fractional number must keep its fraction as text, giving "1.5" and not "1".
    userinfo::convertBundleVersionToString(*secrets.store);
    EXPECT_EQ(userinfo::userInfo(*secrets.store).data.at("bundle_version"), JSONValue("1.5"));
}

} // namespace
} // namespace vesko
