// Reading driver scripts and photo files: what a run is given from outside.
#include "Velmora/App/Driving/DriverScript.hpp"
#include "Velmora/App/Driving/PhotoFile.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velmora::driving {
namespace {

// Holds the parser to its exact messages. Steps are counted from 1, so the bare 3 in second place
// is "step 2". A lone object and a list cut short share one message, as do a photo step without a
// "file" and one with an empty one.
TEST(DriverScript, ReadsTheStepsAndNamesWhatIsWrong) {
    EXPECT_EQ(parseDriverScript(R"([{"do": "launch"}, {"do": "photo", "file": "a.jpg"},
                                   {"do": "recognise"}, {"do": "staff"}])",
                                "s.json"),
              (std::vector<ScriptStep>{{StepKind::launch, {}},
                                       {StepKind::photo, "a.jpg"},
                                       {StepKind::recognise, {}},
                                       {StepKind::staff, {}}}));
    const std::vector<std::pair<std::string, std::string>> refused{
        {R"({"do": "launch"})", "s.json: not a JSON list of steps"},
        {R"([{"do": "launch"}, )", "s.json: not a JSON list of steps"},
        {R"([{"do": "fly"}])", "s.json: step 1: unknown step \"fly\""},
        {R"([{"do": "launch"}, 3])", "s.json: step 2 is not an object with a \"do\" text"},
        {R"([{"do": "photo"}])", "s.json: step 1: a photo step names its \"file\""},
        {R"([{"do": "photo", "file": ""}])", "s.json: step 1: a photo step names its \"file\""},
    };
    for (const auto& [text, message] : refused) {
        try {
            parseDriverScript(text, "s.json");
            // Reached only when the parser accepted a text it should refuse; without it such a
            // case would pass unnoticed.
            ADD_FAILURE() << text;
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.what(), message) << text;
        }
    }
}

TEST(PhotoFile, DecodesPicturesAndGivesAReasonForEverythingElse) {
    sys::testing::TemporaryFolder folder("photo-file");
    // The stream is a temporary, closed at the end of its statement, so the bytes are on file
    // before the path is returned.
    const auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
        return folder.path() / name;
    };
    // At scale 1 a point is one pixel, so the 40 by 30 picture must read back 40 pixels wide.
    const auto picture = sys::ui::ImageRenderer({40, 30}, 1).image([](sys::ui::DrawingContext&) {});
    const auto png = sys::ui::ImageCodec::pngData(picture);
    EXPECT_EQ(readPhoto(write("a.png", std::string(png.begin(), png.end()))).pixelWidth(), 40);
    // "notes.jpg" shows that the content decides, not the extension. The cut at 40 bytes keeps the
    // PNG signature and header chunk (8 + 25 = 33 bytes), so the file is still known as a PNG but
    // cannot be decoded.
    const std::vector<std::pair<std::filesystem::path, std::string>> refused{
        {folder.path() / "missing.jpg", "no such file"},
        {folder.path(), "not a file"},
        {write("notes.jpg", "not a picture"), "not an image (a photo is a JPEG or PNG file)"},
        {write("cut.png", std::string(png.begin(), png.begin() + 40)), "a damaged picture"},
    };
    for (const auto& [file, reason] : refused) {
        try {
            readPhoto(file);
            ADD_FAILURE() << file;
        } catch (const PhotoError& error) {
            // Compares just the start of the message, which leaves the reader free to add details
            // after the reason.
            EXPECT_EQ(std::string(error.what()).substr(0, reason.size()), reason) << file;
        }
    }
}

} // namespace
} // namespace velmora::driving
