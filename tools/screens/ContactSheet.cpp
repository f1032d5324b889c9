// Draws a contact sheet of pictures: `contact_sheet <out.png> <png>...`. The pictures stand side by
// side in rows, in the order given, each scaled to one height with its file name under it (on two
// lines, broken after a hyphen, when it is wider than the picture); a row ends where the next
// picture would pass the sheet's width. docs/images/screens.png is its output.
#include "system/foundation/RegularFile.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/View.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/Screenshot.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

using namespace sys::ui;

namespace {

constexpr double pictureHeight = 420;
constexpr double sheetWidth = 2600;
constexpr double gap = 24;
constexpr double captionHeight = 44;
// A picture file of the docs is far smaller than this.
constexpr std::size_t maximumPictureBytes = 64 * 1024 * 1024;

struct Picture {
    std::string name;
    std::shared_ptr<const Image> image;
};

// The picture's size on the sheet: the sheet's height for pictures, narrowed to the sheet's
// width for a picture wider than that.
Size placedSize(const Image& image) {
    const Size size = image.size();
    if (size.width <= 0 || size.height <= 0) {
        return Size{0, 0};
    }
    const double width = std::min(size.width * pictureHeight / size.height, sheetWidth - 2 * gap);
    return Size{width, width * size.height / size.width};
}

std::shared_ptr<Label> caption(const std::string& name, Rect frame) {
    auto label = make<Label>();
    label->setText(name);
    label->setFont(Font::systemFont(17, FontWeight::medium));
    label->setTextColor(Color::sRGB(0.13, 0.15, 0.2, 1));
    label->setTextAlignment(TextAlignment::center);
    label->setNumberOfLines(2);
    label->setLineBreakMode(LineBreakMode::byWordWrapping);
    label->setFrame(frame);
    return label;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: contact_sheet <out.png> <png>...\n";
        return 2;
    }
    std::vector<Picture> pictures;
    for (int index = 2; index < argc; ++index) {
        const std::filesystem::path file = argv[index];
        try {
            const auto bytes = sys::readRegularFile(file, maximumPictureBytes, sys::Links::follow);
            if (!bytes) {
                std::cerr << "contact_sheet: " << file.string() << " is missing\n";
                return 1;
            }
            const std::vector<std::uint8_t> data(bytes->begin(), bytes->end());
            pictures.push_back({file.filename().string(),
                                std::make_shared<const Image>(ImageCodec::decode(data))});
        } catch (const std::exception& error) {
            std::cerr << "contact_sheet: " << file.string() << ": " << error.what() << "\n";
            return 1;
        }
    }

    PangoTextEngine::install();
    auto sheet = make<View>();
    sheet->setBackgroundColor(Color::sRGB(0.93, 0.94, 0.96, 1));
    double x = gap;
    double y = gap;
    for (const auto& picture : pictures) {
        const Size size = placedSize(*picture.image);
        if (x > gap && x + size.width + gap > sheetWidth) {
            x = gap;
            y += pictureHeight + captionHeight + 2 * gap;
        }
        // Pictures lower than the row (only ones narrowed to the sheet) sit at its bottom.
        const double top = y + pictureHeight - size.height;
        auto view = make<ImageView>(picture.image);
        view->setFrame(Rect{{x, top}, size});
        view->layer()->setBorderColor(Color::sRGB(0.75, 0.77, 0.8, 1));
        view->layer()->setBorderWidth(1);
        sheet->addSubview(view);
        sheet->addSubview(caption(picture.name, Rect{{x - gap / 2, y + pictureHeight + 6},
                                                     {size.width + gap, captionHeight}}));
        x += size.width + gap;
    }
    sheet->setFrame(Rect{{0, 0}, {sheetWidth, y + pictureHeight + captionHeight + 2 * gap}});
    try {
        testing::saveScreenshot(*sheet, argv[1], 1);
    } catch (const testing::ScreenshotError& error) {
        std::cerr << "contact_sheet: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
