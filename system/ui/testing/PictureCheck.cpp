#include "system/ui/testing/PictureCheck.hpp"

#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/testing/Screenshot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

namespace sys::ui::testing {

namespace {

constexpr double pictureScale = 3;

// The rows of a picture, one test per row, gathered into bands of at least `least` rows.
struct Band {
    int first = 0;
    int last = 0; // one past
};

std::vector<Band> bands(int height, int least, const std::function<bool(int)>& rowMatches) {
    std::vector<Band> found;
    int start = -1;
    for (int y = 0; y <= height; ++y) {
        const bool matches = y < height && rowMatches(y);
        if (matches && start < 0) {
            start = y;
        } else if (!matches && start >= 0) {
            if (y - start >= least) {
                found.push_back({start, y});
            }
            start = -1;
        }
    }
    return found;
}

std::string points(double pixels, double scale) {
    std::ostringstream text;
    text << std::lround(pixels / scale);
    return text.str();
}

std::string where(const Band& band, double scale) {
    return "from y " + points(band.first, scale) + " to " + points(band.last, scale);
}

// How many pixels of the row fulfil `test` (given the pixel's four bytes).
template <class Test>
int countInRow(std::span<const std::uint8_t> pixels, int width, int y, Test test) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width * 4;
    int count = 0;
    for (int x = 0; x < width; ++x) {
        count += test(row + x * 4) ? 1 : 0;
    }
    return count;
}

void imageFaults(const Image& picture, std::vector<std::string>& faults) {
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    const double scale = picture.scale() > 0 ? picture.scale() : 1;
    if (width <= 0 || height <= 0) {
        faults.push_back("the picture has no pixels");
        return;
    }
    const auto pixels = picture.pixels();
    const int least = std::max(1, static_cast<int>(std::lround(scale)));

    // A band where nothing is drawn: a phone shows it black.
    for (const Band& band : bands(height, least, [&](int y) {
             return countInRow(pixels, width, y, [](const std::uint8_t* p) { return p[3] < 255; }) *
                        100 >=
                    width;
         })) {
        faults.push_back("nothing is drawn " + where(band, scale));
    }

    const Image shown = opaque(picture);
    const auto opaquePixels = shown.pixels();
    // A light screen: its mean brightness is above the middle.
    double brightness = 0;
    for (std::size_t at = 0; at < opaquePixels.size(); at += 4) {
        brightness += 0.2126 * opaquePixels[at] + 0.7152 * opaquePixels[at + 1] +
                      0.0722 * opaquePixels[at + 2];
    }
    brightness /= 255.0 * width * height;
    if (brightness > 0.5) {
        // Drawn black, not left undrawn (that is a fault of its own).
        for (const Band& band : bands(height, 2 * least, [&](int y) {
                 return countInRow(pixels, width, y,
                                   [](const std::uint8_t* p) {
                                       return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
                                   }) *
                            50 >=
                        width * 49;
             })) {
            faults.push_back("a pure black band on a light screen " + where(band, scale));
        }
    }

    // One colour or a gradient: no sharp step between neighbours anywhere (text, edges and
    // pictures all make them).
    const auto step = [&](std::size_t a, std::size_t b) {
        return std::abs(opaquePixels[a] - opaquePixels[b]) +
                   std::abs(opaquePixels[a + 1] - opaquePixels[b + 1]) +
                   std::abs(opaquePixels[a + 2] - opaquePixels[b + 2]) >
               96;
    };
    long steps = 0;
    for (int y = 0; y + 1 < height; ++y) {
        for (int x = 0; x + 1 < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
            steps += step(at, at + 4) || step(at, at + static_cast<std::size_t>(width) * 4);
        }
    }
    if (steps < (width + height) / 8) {
        faults.push_back("the picture is one colour or a gradient only");
    }
}

// A view as it is drawn: its rectangle in the root's coordinates, cut by the views that clip it.
struct Placed {
    const View* view = nullptr;
    Rect shown;            // the part left by clipping
    Rect covers;           // what its opaque background hides of the views drawn before it
    std::size_t order = 0; // in drawing order
    std::size_t after = 0; // the drawing order after its last subview
};

Rect intersection(const Rect& a, const Rect& b) {
    const double minX = std::max(a.minX(), b.minX());
    const double minY = std::max(a.minY(), b.minY());
    const double maxX = std::min(a.maxX(), b.maxX());
    const double maxY = std::min(a.maxY(), b.maxY());
    if (maxX <= minX || maxY <= minY) {
        return Rect{{minX, minY}, {0, 0}};
    }
    return Rect{{minX, minY}, {maxX - minX, maxY - minY}};
}

bool isEmpty(const Rect& rect) {
    return rect.width() <= 0 || rect.height() <= 0;
}

bool contains(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() + 0.5 && outer.minY() <= inner.minY() + 0.5 &&
           outer.maxX() >= inner.maxX() - 0.5 && outer.maxY() >= inner.maxY() - 0.5;
}

// Every view that is drawn, in drawing order: shown, not clipped away.
void place(const View& root, const View& view, const Rect& clip, bool opaqueChain,
           std::vector<Placed>& placed) {
    if (view.isHidden() || view.alpha() < 0.01) {
        return;
    }
    const Rect frame = view.convert(view.bounds(), &root);
    const bool opaqueHere = opaqueChain && view.alpha() >= 1;
    const auto background = view.backgroundColor();
    const Rect shown = intersection(frame, clip);
    // A rounded view covers all but its corners: the rectangle inside its rounding.
    const double rounding = view.layer()->cornerRadius() * (1 - 1 / std::sqrt(2.0));
    const bool opaqueBackground = opaqueHere && background &&
                                  view.traitCollection().resolve(*background).rgba().alpha >= 1 &&
                                  2 * rounding < std::min(frame.width(), frame.height());
    Placed entry{&view, shown,
                 opaqueBackground ? intersection(frame.insetBy(rounding, rounding), clip)
                                  : Rect{shown.origin, {0, 0}},
                 placed.size(), 0};
    const std::size_t index = placed.size();
    placed.push_back(entry);
    const Rect inner = view.clipsToBounds() ? intersection(frame, clip) : clip;
    for (const auto& subview : view.subviews()) {
        place(root, *subview, inner, opaqueHere, placed);
    }
    placed[index].after = placed.size();
}

// The rectangle a label's text takes in the root: its lines' size at the label's width, placed
// by its alignment and centred on its height as the label draws it (taller than the label when
// its lines do not fit).
Rect textRect(const View& root, const Label& label) {
    const Rect bounds = label.bounds();
    const Size measured = label.sizeThatFits(Size{bounds.width(), 0});
    const double width = std::min(measured.width, bounds.width());
    double x = 0;
    if (label.textAlignment() == TextAlignment::center) {
        x = (bounds.width() - width) / 2;
    } else if (label.textAlignment() == TextAlignment::right) {
        x = bounds.width() - width;
    }
    const Rect local{{x, (bounds.height() - measured.height) / 2}, {width, measured.height}};
    return label.convert(local, &root);
}

bool hasText(const Label& label) {
    const auto text = label.attributedText();
    return text && text->string().find_first_not_of(" \n\t") != std::string::npos;
}

std::string named(const View& view) {
    if (const auto* label = dynamic_cast<const Label*>(&view)) {
        return "the text \"" + label->attributedText()->string() + "\"";
    }
    if (!view.accessibilityIdentifier().empty()) {
        return "the picture " + view.accessibilityIdentifier();
    }
    return "a picture";
}

// Whether something drawn after `under` (its own subviews aside) covers `area` opaquely.
bool coveredAfter(const std::vector<Placed>& placed, const Placed& under, const Rect& area) {
    for (std::size_t at = under.after; at < placed.size(); ++at) {
        if (!isEmpty(placed[at].covers) && contains(placed[at].covers, area)) {
            return true;
        }
    }
    return false;
}

void treeFaults(const View& root, std::vector<std::string>& faults) {
    std::vector<Placed> placed;
    place(root, root, root.bounds(), true, placed);
    struct Shown {
        const Placed* placed;
        Rect text;
    };
    std::vector<Shown> texts;
    for (const Placed& entry : placed) {
        const auto* label = dynamic_cast<const Label*>(entry.view);
        const auto* image = dynamic_cast<const ImageView*>(entry.view);
        const bool expectsSize = (label && hasText(*label)) || (image && image->image());
        if (!expectsSize) {
            continue;
        }
        const Rect bounds = entry.view->bounds();
        if (bounds.width() <= 0 || bounds.height() <= 0) {
            if (!isEmpty(intersection(entry.view->convert(Rect{{0, 0}, {1, 1}}, &root),
                                      root.bounds()))) {
                faults.push_back(named(*entry.view) + " has no size");
            }
            continue;
        }
        if (!label || isEmpty(entry.shown)) {
            continue;
        }
        const Rect text = textRect(root, *label);
        const Rect frame = label->convert(bounds, &root);
        if (!label->adjustsFontSizeToFitWidth() && text.height() > frame.height() + 2) {
            faults.push_back(named(*label) + " runs outside its view (" + points(text.height(), 1) +
                             " points of lines in " + points(frame.height(), 1) + ")");
        }
        texts.push_back({&entry, intersection(text, entry.shown)});
    }
    for (std::size_t a = 0; a < texts.size(); ++a) {
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const Rect overlap = intersection(texts[a].text, texts[b].text);
            if (overlap.width() < 2 || overlap.height() < 2) {
                continue;
            }
            const Placed& first = *texts[a].placed;
            const Placed& second = *texts[b].placed;
            // A text inside the other's view (a badge on a button) is drawn on purpose.
            if (second.order < first.after || coveredAfter(placed, first, overlap)) {
                continue;
            }
            faults.push_back(named(*second.view) + " is drawn over " + named(*first.view));
        }
    }
}

} // namespace

std::vector<std::string> pictureFaults(const View& root, const Image& picture) {
    std::vector<std::string> faults;
    imageFaults(picture, faults);
    treeFaults(root, faults);
    return faults;
}

namespace {

Image laidOutPicture(View& view, double scale) {
    view.layoutIfNeeded();
    // A label of several lines asks for a second pass once it knows its width.
    view.layoutIfNeeded();
    return render(view, scale);
}

std::optional<std::filesystem::path> pictureFolder() {
    if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
        return std::filesystem::path(folder);
    }
    return std::nullopt;
}

} // namespace

std::vector<std::string> saveCheckedScreenshot(View& view, const std::filesystem::path& path,
                                               double scale) {
    const Image picture = laidOutPicture(view, scale);
    savePicture(opaque(picture), path);
    return pictureFaults(view, picture);
}

std::vector<std::string> takePicture(View& view, const std::string& name) {
    if (const auto folder = pictureFolder()) {
        return saveCheckedScreenshot(view, *folder / name, pictureScale);
    }
    return pictureFaults(view, laidOutPicture(view, pictureScale));
}

std::vector<std::string> takeViewPicture(View& view, const std::string& name, const Color& behind) {
    const Image picture = over(laidOutPicture(view, pictureScale), behind);
    if (const auto folder = pictureFolder()) {
        savePicture(picture, *folder / name);
    }
    return pictureFaults(view, picture);
}

} // namespace sys::ui::testing
