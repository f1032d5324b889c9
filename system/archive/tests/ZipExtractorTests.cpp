/*
 * Checks unpacking from both sides: archives that must unpack to the expected files, and archives
 * that must be refused for a given reason. Most tests write an archive with RawZip into a
 * temporary folder, unpack it to a sibling folder and compare the reason that the fixture's
 * extract returns, where no reason means success. Tests that damage an archive edit its bytes
 * after finish. Since the extractor demands a destination that does not exist, tests that unpack
 * repeatedly clear it before each round.
 */
#include "system/archive/ArchiveError.hpp"
#include "system/archive/ZipEntryPath.hpp"
#include "system/archive/ZipExtractor.hpp"
#include "system/archive/ZipWriter.hpp"
#include "system/archive/testing/RawZip.hpp"
#include "system/foundation/TreeRemoval.hpp"
#include "system/testing/GrowthCheck.hpp"
#include "system/testing/TemporaryFolder.hpp"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

namespace {

using sys::archive::ArchiveError;
using sys::archive::ExtractionLimits;
using sys::archive::extractZipArchive;
using sys::archive::testing::RawZip;
using Reason = ArchiveError::Reason;

// A file that cannot be opened gives an empty string, so this cannot tell a missing file from an
// empty one.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// can be read straight away.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Archive and destination are siblings in one temporary folder, so an entry that climbs one level
// out of the destination would land where a test can look for it. The destination is named here
// but not created, as the extractor has to make it.
class ZipExtractorTest : public ::testing::Test {
protected:
    std::filesystem::path archive() const { return folder_.path() / "archive.zip"; }
    std::filesystem::path destination() const { return folder_.path() / "out"; }

    // The reason the archive is refused for, or none when it unpacks.
    std::optional<Reason> extract(const ExtractionLimits& limits = {}) const {
        try {
            extractZipArchive(archive(), destination(), limits);
            return std::nullopt;
        } catch (const ArchiveError& error) {
            // Other exception types pass through and fail the test, so an unexpected error does
            // not count as a refusal.
            return error.reason();
        }
    }

    sys::testing::TemporaryFolder folder_;
};

TEST(ZipEntryPathTest, NormalisesNamesAndRefusesThoseThatLeave) {
    // A name may climb as long as it stays inside: "a/../b" goes one level down and back up, then
    // to "b". "a/../../evil" climbs once more than it descended and is refused. Names that come to
    // nothing, such as "a/..", are refused as well.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"index.html", "index.html"},
        {"js/app.js", "js/app.js"},
        {"./a//b/./c", "a/b/c"},
        {"a/../b", "b"},
        {"folder/", "folder"},
        {"../evil", std::nullopt},
        {"a/../../evil", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"a\\..\\..\\evil", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"a/..", std::nullopt},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(sys::archive::normalisedEntryPath(name), expected) << name;
    }
    // The explicit length keeps the NUL inside the name; made from a plain C string, the view
    // would end after "a".
    EXPECT_EQ(sys::archive::normalisedEntryPath(std::string_view("a\0b", 3)), std::nullopt);
}

TEST_F(ZipExtractorTest, UnpacksFilesAndFoldersOfAFolderItZipped) {
    const sys::testing::TemporaryFolder source;
    writeText(source.path() / "index.html", "<p>hi</p>");
    writeText(source.path() / "js" / "app.js", std::string(100'000, 'x'));
    writeText(source.path() / "empty.txt", "");
    const sys::Data zipped = sys::archive::zipFolder(source.path());
    std::ofstream(archive(), std::ios::binary)
        .write(reinterpret_cast<const char*>(zipped.data()),
               static_cast<std::streamsize>(zipped.size()));

    ASSERT_EQ(extract(), std::nullopt);
    EXPECT_EQ(fileText(destination() / "index.html"), "<p>hi</p>");
    EXPECT_EQ(fileText(destination() / "js" / "app.js"), std::string(100'000, 'x'));
    // Comparing text would not do here, as fileText gives "" for a missing file too.
    EXPECT_TRUE(std::filesystem::is_regular_file(destination() / "empty.txt"));
    // Equal bytes depend on the sorted names and on the constant date fields that ZipWriter
    // writes.
    EXPECT_EQ(sys::archive::zipFolder(source.path()), zipped) << "the same folder, the same bytes";
}

TEST_F(ZipExtractorTest, RefusesUnsafeEntries) {
    struct Case {
        const char* what;
        std::function<void(RawZip&)> entries;
        Reason reason;
    };
    // The names in "named twice" differ as written, but "./a.js" normalises to "a.js", so
    // duplicates have to be found after normalising. In "file over a file" the entry "a/b" needs a
    // folder where the file "a" already stands. The device's mode 020644 carries the type bits of
    // a character device.
    const Case cases[] = {
        {"zip-slip", [](RawZip& zip) { zip.add("index.html", "a").add("../evil.js", "b"); },
         Reason::unsafePath},
        {"deep zip-slip", [](RawZip& zip) { zip.add("js/../../evil.js", "b"); },
         Reason::unsafePath},
        {"absolute path", [](RawZip& zip) { zip.add("/tmp/evil.js", "b"); }, Reason::unsafePath},
        {"backslash", [](RawZip& zip) { zip.add("..\\evil.js", "b"); }, Reason::unsafePath},
        {"symbolic link", [](RawZip& zip) { zip.add("link", "/etc/passwd", RawZip::symbolicLink); },
         Reason::unsupportedEntry},
        {"device", [](RawZip& zip) { zip.add("device", "", 020644); }, Reason::unsupportedEntry},
        {"named twice", [](RawZip& zip) { zip.add("a.js", "1").add("./a.js", "2"); },
         Reason::fileSystem},
        {"file over a file", [](RawZip& zip) { zip.add("a", "1").add("a/b", "2"); },
         Reason::fileSystem},
    };
    for (const auto& [what, entries, reason] : cases) {
        SCOPED_TRACE(what);
        // A destination left from the case before would itself be refused with fileSystem and hide
        // the reason under test.
        std::filesystem::remove_all(destination());
        RawZip zip(archive());
        entries(zip);
        zip.finish();
        EXPECT_EQ(extract(), reason);
        // The destination is the folder "out" in folder_, so "../evil.js" would have arrived here.
        EXPECT_FALSE(std::filesystem::exists(folder_.path() / "evil.js"));
        EXPECT_FALSE(std::filesystem::exists(destination() / "link"));
    }
}

// A name given twice (or a file named like a folder made before) is refused with a message
// that names the entry, not with the error of writing to a file that was never opened.
TEST_F(ZipExtractorTest, ADuplicateEntryIsRefusedByName) {
    // The message carries the normalised name: the entry written as "js/./a.js" is reported as
    // "js/a.js". In the second case a folder made by "js/" blocks a file named "js".
    const std::pair<std::function<void(RawZip&)>, std::string> cases[] = {
        {[](RawZip& zip) { zip.add("js/a.js", "1").add("js/./a.js", "2"); },
         "The archive holds a duplicate entry js/a.js"},
        {[](RawZip& zip) { zip.add("js/", "", RawZip::folder).add("js", "2"); },
         "The archive holds a duplicate entry js"},
    };
    for (const auto& [entries, message] : cases) {
        std::filesystem::remove_all(destination());
        RawZip zip(archive());
        entries(zip);
        zip.finish();
        try {
            extractZipArchive(archive(), destination());
            ADD_FAILURE() << message;
        } catch (const ArchiveError& error) {
            EXPECT_EQ(error.reason(), Reason::fileSystem);
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

// Empty entries deep down, in one folder, alternating between two folders and each in a folder
// of its own, unpack in time that grows with their names' length: the folders on the way were
// once made again from the top for every entry, which grew with the square of the depth. Timed
// at a depth and at eight times it, in one run.
TEST_F(ZipExtractorTest, DeepArchivesUnpackInTimeLinearInTheirNames) {
    // Gives 1040 names at each depth, below the default limit of 10,000 entries, so just the
    // length of the shared prefix changes between measurements.
    const auto namesAt = [](std::size_t depth) {
        std::string deep;
        for (std::size_t level = 0; level < depth; ++level) {
            deep += "d/";
        }
        std::vector<std::string> names;
        for (int entry = 0; entry < 500; ++entry) {
            names.push_back(deep + "f" + std::to_string(entry));
        }
        // Neighbouring entries take turns between "a/" and "b/", so remembering just the last
        // entry's folder would not avoid walking the deep path again.
        for (int entry = 0; entry < 500; ++entry) {
            names.push_back(deep + (entry % 2 ? "a/" : "b/") + std::to_string(entry));
        }
        for (int entry = 0; entry < 40; ++entry) {
            names.push_back(deep + "own" + std::to_string(entry) + "/f");
        }
        return names;
    };
    const auto archiveAt = [&](std::size_t depth) {
        sys::removeTree(destination());
        RawZip zip(archive());
        for (const std::string& name : namesAt(depth)) {
            // Empty and stored, so that the time goes into names and folders rather than data.
            zip.add(name, "", RawZip::regularFile, 0);
        }
        zip.finish();
        return depth;
    };
    const auto growth = sys::testing::measureGrowthOn(
        60, archiveAt, [&](std::size_t) { EXPECT_EQ(extract(), std::nullopt); }, 3);
    EXPECT_LT(growth.ratio(), sys::testing::linearGrowthBound);

    // Depth 480 is eight times 60, the larger size measured, whose tree is still in place. The
    // indexes pick the last file of the shared folder, the last in "b/" (998) and in "a/" (999),
    // and the last with its own folder. The prefix "d/" repeated 480 times is 960 characters,
    // which substr cuts from the message.
    const auto names = namesAt(480);
    for (const std::string& name : {names[499], names[998], names[999], names.back()}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(destination() / name)) << name.substr(960);
    }
    sys::removeTree(destination());
}

TEST_F(ZipExtractorTest, CountsEntriesAndBytesWhileWriting) {
    // The cases sit on the limits and one step past them: 1000 + 1000 + 500 bytes in three entries
    // is exactly 2500 and passes, while 501 in the last makes 2501. There each entry stays within
    // its own limit, so the total alone causes the refusal. The four entries of "too many entries"
    // are empty, so bytes play no part.
    const ExtractionLimits limits{
        .maximumEntries = 3, .maximumEntryBytes = 1000, .maximumTotalBytes = 2500};
    struct Case {
        const char* what;
        std::function<void(RawZip&)> entries;
        std::optional<Reason> reason;
    };
    const Case cases[] = {
        {"at every limit",
         [](RawZip& zip) {
             zip.add("a", std::string(1000, 'a')).add("b", std::string(1000, 'b'));
             zip.add("c", std::string(500, 'c'));
         },
         std::nullopt},
        {"too many entries",
         [](RawZip& zip) { zip.add("a", "").add("b", "").add("c", "").add("d", ""); },
         Reason::tooManyEntries},
        {"an entry too large", [](RawZip& zip) { zip.add("a", std::string(1001, 'a')); },
         Reason::tooLarge},
        {"too large together",
         [](RawZip& zip) {
             zip.add("a", std::string(1000, 'a')).add("b", std::string(1000, 'b'));
             zip.add("c", std::string(501, 'c'));
         },
         Reason::tooLarge},
    };
    for (const auto& [what, entries, reason] : cases) {
        SCOPED_TRACE(what);
        std::filesystem::remove_all(destination());
        RawZip zip(archive());
        entries(zip);
        zip.finish();
        EXPECT_EQ(extract(limits), reason);
    }
}

// Rewrites the archive's bytes so that its directory understates an entry's size, as a crafted
// archive may: the bytes written still count.
TEST_F(ZipExtractorTest, AnEntryLargerThanItsDirectorySaysIsRefused) {
    // Stored rather than deflated, so the data is 5000 plain letters and the search below cannot
    // meet the directory's signature inside it.
    RawZip(archive()).add("a", std::string(5000, 'a'), RawZip::regularFile, 0).finish();
    std::string bytes = fileText(archive());
    // the central directory's uncompressed size of the one entry, after "PK\1\2" and 20 bytes
    const auto central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The size is little-endian: 5000 is 0x1388, held as 0x88 0x13 and two zero bytes. Setting the
    // low two to 10 and 0 makes the directory claim 10 bytes, well under the limit of 100 used
    // below.
    bytes[central + 24] = 10;
    bytes[central + 25] = 0;
    writeText(archive(), bytes);
    EXPECT_NE(extract(ExtractionLimits{.maximumEntryBytes = 100}), std::nullopt);
    // A refused archive may leave a partly written file, but no more than the limit; a missing
    // file counts as 0 bytes.
    EXPECT_LE(std::filesystem::exists(destination() / "a")
                  ? std::filesystem::file_size(destination() / "a")
                  : 0,
              100u);
}

TEST_F(ZipExtractorTest, RefusesDamagedAndCutOffArchives) {
    RawZip zip(archive());
    zip.add("index.html", std::string(20'000, 'i')).add("app.js", std::string(20'000, 'j'));
    zip.finish();
    const std::string whole = fileText(archive());

    const auto refusedAs = [&](const std::string& bytes) {
        std::filesystem::remove_all(destination());
        writeText(archive(), bytes);
        return extract();
    };
    // The untouched archive goes first, to show that the refusals after it come from the changes
    // made to the bytes.
    EXPECT_EQ(refusedAs(whole), std::nullopt);
    // The record that ends a zip archive is at least 22 bytes long, so cutting 10 leaves it
    // incomplete.
    EXPECT_EQ(refusedAs(whole.substr(0, whole.size() - 10)), Reason::unreadable);
    EXPECT_EQ(refusedAs(whole.substr(0, whole.size() / 2)), Reason::unreadable);
    EXPECT_EQ(refusedAs(""), Reason::unreadable);
    EXPECT_EQ(refusedAs("<html>not found</html>"), Reason::unreadable);

    std::string damaged = whole;
    // The first entry's data starts at byte 40, after a fixed header of 30 bytes and the 10
    // letters of "index.html". The exclusive or with a non-zero value is certain to change the
    // byte.
    damaged[60] = static_cast<char>(damaged[60] ^ 0x55); // inside the first entry's data
    EXPECT_EQ(refusedAs(damaged), Reason::damaged);

    // the entries' data cut out, the directory kept
    const auto central = whole.find("PK\x01\x02");
    std::string hollow = whole.substr(0, 100) + whole.substr(central);
    // The directory still lists both entries although their data is gone. The test asks for a
    // refusal without fixing its reason.
    EXPECT_NE(refusedAs(hollow), std::nullopt);
}

TEST_F(ZipExtractorTest, RefusesADestinationThatExists) {
    RawZip(archive()).add("index.html", "a").finish();
    // Even an empty folder is enough for the refusal.
    std::filesystem::create_directories(destination());
    EXPECT_EQ(extract(), Reason::fileSystem);
}

} // namespace
