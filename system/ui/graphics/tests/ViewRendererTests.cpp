#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ShapeLayer.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace sys::ui {
namespace {

using Rgba = std::array<int, 4>;

const Color red = Color::sRGB(1, 0, 0, 1);
const Color blue = Color::sRGB(0, 0, 1, 1);
const Color white = Color::white();
constexpr Rgba clearPixel{0, 0, 0, 0};

// The pixel under the point (x, y) in points.
Rgba probe(const Image& image, double x, double y) {
    const int px = static_cast<int>(x * image.scale());
    const int py = static_cast<int>(y * image.scale());
    const auto* p =
        image.pixels().data() + (static_cast<std::size_t>(py) * image.pixelWidth() + px) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool near(Rgba a, Rgba b, int tolerance = 3) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<View> box(Rect frame, std::optional<Color> color) {
    auto view = make<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

TEST(ViewRendererTests, CornersBordersAndMaskedCorners) {
    auto view = box(Rect{{50, 50}, {30, 30}}, red);
    view->layer()->setCornerRadius(10);
    Image image = render(*view, 2);
    EXPECT_EQ(image.size(), (Size{30, 30}));
    EXPECT_EQ(image.pixelWidth(), 60);
    EXPECT_EQ(probe(image, 0, 0), clearPixel);
    EXPECT_EQ(probe(image, 29.5, 29.5), clearPixel);
    EXPECT_EQ(probe(image, 15, 15), (Rgba{255, 0, 0, 255}));

    view->layer()->setMaskedCorners(minXMinYCorner);
    image = render(*view, 2);
    EXPECT_EQ(probe(image, 0, 0), clearPixel);
    EXPECT_EQ(probe(image, 29.5, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(probe(image, 29.5, 29.5), (Rgba{255, 0, 0, 255}));

    auto bordered = box(Rect{{0, 0}, {40, 40}}, white);
    bordered->layer()->setBorderWidth(4);
    bordered->layer()->setBorderColor(blue);
    image = render(*bordered, 3);
    EXPECT_EQ(probe(image, 1, 20), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(probe(image, 20, 39), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(probe(image, 10, 20), (Rgba{255, 255, 255, 255}));
}

TEST(ViewRendererTests, HiddenTransparentAndClippedSubtreesAreSkipped) {
    auto root = box(Rect{{0, 0}, {60, 60}}, std::nullopt);
    auto hidden = box(Rect{{0, 0}, {20, 20}}, red);
    hidden->setHidden(true);
    hidden->addSubview(box(Rect{{0, 0}, {10, 10}}, blue));
    auto faint = box(Rect{{20, 0}, {20, 20}}, red);
    faint->setAlpha(0.5);
    auto clipping = box(Rect{{0, 30}, {20, 20}}, std::nullopt);
    clipping->setClipsToBounds(true);
    clipping->addSubview(box(Rect{{10, 10}, {40, 40}}, blue));
    auto open = box(Rect{{40, 30}, {10, 10}}, std::nullopt);
    open->addSubview(box(Rect{{5, 5}, {10, 10}}, blue));
    for (const auto& view : {hidden, faint, clipping, open}) {
        root->addSubview(view);
    }
    const Image image = render(*root, 1);
    EXPECT_EQ(probe(image, 5, 5), clearPixel);
    EXPECT_TRUE(near(probe(image, 30, 10), {255, 0, 0, 128}));
    EXPECT_EQ(probe(image, 15, 45), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(probe(image, 25, 55), clearPixel);
    EXPECT_EQ(probe(image, 52, 42), (Rgba{0, 0, 255, 255}));
}

TEST(ViewRendererTests, GradientAndShapeLayersAndShadows) {
    auto root = box(Rect{{0, 0}, {100, 60}}, std::nullopt);
    auto gradient = make<GradientLayer>();
    gradient->setFrame(Rect{{0, 0}, {100, 10}});
    gradient->setColors(std::vector<Color>{red, blue});
    gradient->setStartPoint(Point{0, 0.5});
    gradient->setEndPoint(Point{1, 0.5});
    root->layer()->addSublayer(gradient);

    auto triangle = make<ShapeLayer>();
    triangle->setFrame(Rect{{0, 20}, {40, 40}});
    BezierPath path;
    path.moveTo(Point{0, 0});
    path.lineTo(Point{40, 0});
    path.lineTo(Point{0, 40});
    path.close();
    triangle->setPath(path);
    triangle->setFillColor(Color::sRGB(0, 1, 0, 1));
    root->layer()->addSublayer(triangle);

    auto lifted = box(Rect{{60, 20}, {20, 20}}, white);
    lifted->layer()->setShadowColor(Color::black());
    lifted->layer()->setShadowOpacity(1);
    lifted->layer()->setShadowOffset(Size{0, 10});
    lifted->layer()->setShadowRadius(0);
    root->addSubview(lifted);

    const Image image = render(*root, 2);
    EXPECT_TRUE(near(probe(image, 0, 5), {255, 0, 0, 255}, 8));
    EXPECT_TRUE(near(probe(image, 99.5, 5), {0, 0, 255, 255}, 8));
    EXPECT_TRUE(near(probe(image, 50, 5), {128, 0, 127, 255}, 8));
    EXPECT_EQ(probe(image, 5, 25), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(probe(image, 35, 55), clearPixel);
    EXPECT_EQ(probe(image, 70, 30), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(probe(image, 70, 45), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(probe(image, 85, 45), clearPixel);
}

TEST(ViewRendererTests, ImagesFollowTheirContentMode) {
    // Two pixels side by side: red, blue.
    const auto picture =
        std::make_shared<Image>(Size{2, 1}, 1, ImageOrientation::up,
                                std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
    auto imageView = make<ImageView>(picture);
    imageView->setFrame(Rect{{0, 0}, {40, 40}});
    const struct {
        ContentMode mode;
        Point point;
        Rgba expected;
    } cases[] = {
        {ContentMode::scaleToFill, {5, 2}, {255, 0, 0, 255}},
        {ContentMode::scaleToFill, {35, 38}, {0, 0, 255, 255}},
        {ContentMode::scaleAspectFit, {5, 5}, clearPixel},
        {ContentMode::scaleAspectFit, {5, 20}, {255, 0, 0, 255}},
        {ContentMode::scaleAspectFill, {1, 2}, {255, 0, 0, 255}},
        {ContentMode::topLeft, {0.5, 0.5}, {255, 0, 0, 255}},
        {ContentMode::topLeft, {1.5, 0.5}, {0, 0, 255, 255}},
        {ContentMode::topLeft, {2.5, 0.5}, clearPixel},
        {ContentMode::bottomRight, {39.5, 39.5}, {0, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        imageView->setContentMode(c.mode);
        const Image image = render(*imageView, 1);
        EXPECT_TRUE(near(probe(image, c.point.x, c.point.y), c.expected, 8))
            << static_cast<int>(c.mode) << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(ViewRendererTests, LightAndDarkColoursAndText) {
    auto view = box(Rect{{0, 0}, {10, 10}}, Color::dynamic(white, Color::black()));
    EXPECT_EQ(probe(render(*view, 1), 5, 5), (Rgba{255, 255, 255, 255}));
    view->setOverrideUserInterfaceStyle(UserInterfaceStyle::dark);
    EXPECT_EQ(probe(render(*view, 1), 5, 5), (Rgba{0, 0, 0, 255}));

    auto label = make<Label>();
    label->setFrame(Rect{{0, 0}, {120, 40}});
    label->setText(std::string("\u2588\u2588\u2588"));
    label->setFont(Font("DejaVu Sans", 20));
    label->setTextColor(blue);
    label->setTextAlignment(TextAlignment::center);
    const Image text = render(*label, 2);
    // Full blocks, centred: the middle is ink, the sides are empty.
    EXPECT_TRUE(near(probe(text, 60, 20), {0, 0, 255, 255}, 8));
    EXPECT_EQ(probe(text, 5, 20), clearPixel);
    EXPECT_EQ(probe(text, 115, 20), clearPixel);
}

} // namespace
} // namespace sys::ui
