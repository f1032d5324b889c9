/*
 * Renders small trees of views and layers into images and compares single pixels with the colours
 * expected there. Helpers build a view of one kind, render turns it into an image at a given
 * scale, and probe reads the pixel under a point, which is compared exactly or through near. The
 * first tests build their trees by hand; the last runs a table whose cases hold a function that
 * makes the view and the points to probe. Points are in the rendered view's own coordinates, with
 * y growing downwards, and colours are straight R, G, B, A bytes.
 */
#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PageControl.hpp"
#include "system/ui/ScrollView.hpp"
#include "system/ui/ShapeLayer.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/TextView.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"

#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace sys::ui {
namespace {

using Rgba = std::array<int, 4>;

// The colours come in pairs: these are set on views and layers, and the Rgba constants below are
// the bytes they should leave in the image.
const Color red = Color::sRGB(1, 0, 0, 1);
const Color blue = Color::sRGB(0, 0, 1, 1);
const Color white = Color::white();
constexpr Rgba clearPixel{0, 0, 0, 0};
constexpr Rgba redPixel{255, 0, 0, 255};
constexpr Rgba bluePixel{0, 0, 255, 255};
constexpr Rgba whitePixel{255, 255, 255, 255};
constexpr Rgba halfway{128, 0, 127, 255}; // red and blue mixed evenly
// Three full blocks: ink from the text's origin over some 45 points, at 20 points high.
const std::string blocks = "\u2588\u2588\u2588";
const Font blockFont("DejaVu Sans", 20);

// The pixel under the point (x, y) in points.
Rgba probe(const Image& image, double x, double y) {
    // The product is cut down to a whole pixel, so at scale 2 a point at 29.5 reads column 59, the
    // last of a view 30 points wide. The point must lie inside the image: 30 would already be
    // column 60, past the end of the row.
    const int px = static_cast<int>(x * image.scale());
    const int py = static_cast<int>(y * image.scale());
    const auto* p =
        image.pixels().data() + (static_cast<std::size_t>(py) * image.pixelWidth() + px) * 4;
    // The bytes widen to int, so near can subtract them without wrapping and a failure prints them
    // as numbers.
    return {p[0], p[1], p[2], p[3]};
}

// Compares channel by channel, alpha included; a difference equal to the tolerance still passes.
// With the default of 3, an alpha of 128 accepts 125 to 131.
bool near(Rgba a, Rgba b, int tolerance = 3) {
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

// Without a colour the view paints no background, so its pixels stay clear unless something inside
// it draws.
std::shared_ptr<View> box(Rect frame, std::optional<Color> color) {
    auto view = make<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

// A view holding one red-to-blue gradient layer of its size.
std::shared_ptr<View> gradientView(Size size, GradientLayerType type, Point start, Point end) {
    // The start and end points are fractions of the layer's size: {0.5, 0.5} is its centre and {1,
    // 1} its bottom right corner. The host view has no background, so what a probe reads comes
    // from the gradient.
    auto view = box(Rect{{0, 0}, size}, std::nullopt);
    auto gradient = make<GradientLayer>();
    gradient->setFrame(Rect{{0, 0}, size});
    gradient->setColors(std::vector<Color>{red, blue});
    gradient->setType(type);
    gradient->setStartPoint(start);
    gradient->setEndPoint(end);
    view->layer()->addSublayer(gradient);
    return view;
}

// At 51 × 31 points the knob's centre lies 15.5 from an end: x is 15.5 when off and 51 - 15.5 =
// 35.5 when on, which is where the cases probe it. The probes at 44 and 8 hit the track on the
// side the knob has left. A tint of nullopt leaves the control's own colour.
std::shared_ptr<View> switchView(bool on, std::optional<Color> onTint = std::nullopt,
                                 std::optional<Color> thumbTint = std::nullopt) {
    auto control = make<Switch>(Rect{{0, 0}, {51, 31}});
    control->setOn(on);
    control->setOnTintColor(onTint);
    control->setThumbTintColor(thumbTint);
    return control;
}

// The cases probe the edge in the outermost pixels: at scale 2, x = 0.25 falls in column 0 and
// 199.75 in column 399. Text and placeholder are both set, so one helper serves the case with text
// and the one that shows the placeholder.
std::shared_ptr<View> textField(TextBorderStyle style, std::string text,
                                std::optional<std::string> placeholder = std::nullopt) {
    auto field = make<TextField>(Rect{{0, 0}, {200, 40}});
    field->setBorderStyle(style);
    field->setFont(blockFont);
    field->setTextColor(blue);
    field->setText(std::move(text));
    field->setPlaceholder(std::move(placeholder));
    return field;
}

std::shared_ptr<View> textView(double offset) {
    auto view = make<TextView>(Rect{{0, 0}, {200, 100}});
    view->setBackgroundColor(white);
    view->setFont(blockFont);
    view->setTextColor(blue);
    view->setText(blocks);
    view->setContentSize(Size{200, 300});
    // The content is 300 high in a view of 100, which leaves room to scroll. Scrolled by 10, the
    // probe at y = 4 reads content at 14, inside the text, where it is white unscrolled; the one
    // at y = 30 reads content at 40, below the text.
    view->setContentOffset(Point{0, offset});
    return view;
}

std::shared_ptr<Layer> filledLayer(Rect frame, const Color& color) {
    auto layer = make<Layer>();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}

TEST(ViewRendererTests, CornersBordersAndMaskedCorners) {
    auto view = box(Rect{{50, 50}, {30, 30}}, red);
    view->layer()->setCornerRadius(10);
    // The image covers the view's own bounds: its place at (50, 50) in a parent plays no part, and
    // 30 points at scale 2 give 60 pixels.
    Image image = render(*view, 2);
    EXPECT_EQ(image.size(), (Size{30, 30}));
    EXPECT_EQ(image.pixelWidth(), 60);
    // The first pixel is nearly 14 points from the centre of the corner's circle at (10, 10),
    // beyond the radius of 10, so it must stay clear.
    EXPECT_EQ(probe(image, 0, 0), clearPixel);
    EXPECT_EQ(probe(image, 29.5, 29.5), clearPixel);
    EXPECT_EQ(probe(image, 15, 15), (Rgba{255, 0, 0, 255}));

    // Only the top left corner stays round; the same radius must now leave the other corners
    // square and filled.
    view->layer()->setMaskedCorners(minXMinYCorner);
    image = render(*view, 2);
    EXPECT_EQ(probe(image, 0, 0), clearPixel);
    EXPECT_EQ(probe(image, 29.5, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(probe(image, 29.5, 29.5), (Rgba{255, 0, 0, 255}));

    auto bordered = box(Rect{{0, 0}, {40, 40}}, white);
    bordered->layer()->setBorderWidth(4);
    bordered->layer()->setBorderColor(blue);
    image = render(*bordered, 3);
    // The border lies inside the bounds, 4 points wide: 1 from the left and 1 from the bottom are
    // blue, while 10 from the left is background again.
    EXPECT_EQ(probe(image, 1, 20), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(probe(image, 20, 39), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(probe(image, 10, 20), (Rgba{255, 255, 255, 255}));
}

TEST(ViewRendererTests, HiddenTransparentAndClippedSubtreesAreSkipped) {
    auto root = box(Rect{{0, 0}, {60, 60}}, std::nullopt);
    auto hidden = box(Rect{{0, 0}, {20, 20}}, red);
    hidden->setHidden(true);
    // The child has no hidden flag of its own and covers the point probed at (5, 5), so a clear
    // pixel there shows that hiding a view hides what is in it.
    hidden->addSubview(box(Rect{{0, 0}, {10, 10}}, blue));
    auto faint = box(Rect{{20, 0}, {20, 20}}, red);
    faint->setAlpha(0.5);
    auto clipping = box(Rect{{0, 30}, {20, 20}}, std::nullopt);
    clipping->setClipsToBounds(true);
    // In the root the child spans 10 to 50 across and 40 to 80 down, but only the part up to (20,
    // 50) lies inside its parent. The probe at (15, 45) is in that part; the one at (25, 55) is in
    // the part cut off.
    clipping->addSubview(box(Rect{{10, 10}, {40, 40}}, blue));
    auto open = box(Rect{{40, 30}, {10, 10}}, std::nullopt);
    // The child reaches (55, 45) in the root while its parent ends at (50, 40). The parent does
    // not clip, so the probe at (52, 42) must still find blue.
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
    // The right angle is at the layer's top left corner and the long side runs from (40, 0) to (0,
    // 40), so inside points have x + y below 40. The probe at (5, 25) in the root is (5, 5) here,
    // inside; (35, 55) is (35, 35), outside.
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
    // With no blur the shadow is a hard-edged copy of the view moved down by 10, spanning 60 to 80
    // across and 30 to 50 down. The view covers its upper half, so (70, 30) is white, (70, 45)
    // black, and (85, 45) to the right of both is clear.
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
    // Scaled to fill, each pixel of the picture covers 20 × 40 points. Aspect fit makes it 40 ×
    // 20, from y = 10 to 30, so (5, 5) is clear and (5, 20) red. Aspect fill makes it 80 × 40 with
    // 20 points cut off on either side. The corner modes keep it at 2 × 1 points. The probes of
    // the enlarged picture stay away from the seam between red and blue, where smoothing can mix
    // them.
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
        // One view serves all cases, so a change of mode has to show in the next rendering.
        imageView->setContentMode(c.mode);
        const Image image = render(*imageView, 1);
        EXPECT_TRUE(near(probe(image, c.point.x, c.point.y), c.expected, 8))
            << static_cast<int>(c.mode) << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(ViewRendererTests, LightAndDarkColoursAndText) {
    auto view = box(Rect{{0, 0}, {10, 10}}, Color::dynamic(white, Color::black()));
    EXPECT_EQ(probe(render(*view, 1), 5, 5), (Rgba{255, 255, 255, 255}));
    // The background colour itself is not touched: the same dynamic colour must give its second,
    // dark value once the view's style is overridden.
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

// What each kind of view and layer draws, probed at points: the view is rendered at scale 2 and
// each point's pixel must be within the tolerance of the colour.
TEST(ViewRendererTests, ProbesOfWhatEachKindDraws) {
    // The tolerance is the optional third value in a table entry. Wider ones are given for
    // gradients, text and translucent colours, where blending and rounding move the bytes a
    // little.
    struct Expectation {
        Point point;
        Rgba rgba;
        int tolerance = 3;
    };
    // The view is made by a function, so it is built when its case runs and cases share no view.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<View>()> make;
        std::vector<Expectation> expected;
    };
    // The radial ellipse has its centre at (50, 30) and radii of 50 and 30, so (75, 30) and (50,
    // 45) are halfway out and the image's corner lies beyond it. In the conic case (50, 95) is a
    // quarter turn from the start, three parts red to one blue: 191 and 64. The points (95, 53)
    // and (95, 47) lie just after the start and just before the full turn, so they show the two
    // end colours side by side.
    const Case cases[] = {
        {"radial gradient: the start colour at the centre, the end colour on and beyond the "
         "ellipse through the end point's x and y",
         [] { return gradientView({100, 60}, GradientLayerType::radial, {0.5, 0.5}, {1, 1}); },
         {{{50, 30}, redPixel, 8},
          {{75, 30}, halfway, 8},
          {{50, 45}, halfway, 8},
          {{99.5, 30}, bluePixel, 8},
          {{50, 59.5}, bluePixel, 8},
          {{99.5, 59.5}, bluePixel, 8}}},
        {"conic gradient: round from the direction of the end point, clockwise",
         [] { return gradientView({100, 100}, GradientLayerType::conic, {0.5, 0.5}, {1, 0.5}); },
         {{{95, 53}, redPixel, 8},
          {{50, 95}, {191, 0, 64, 255}, 8},
          {{5, 50}, halfway, 8},
          {{95, 47}, bluePixel, 8}}},
        {"page control: a dot per page centred in a row, the current one in its own tint",
         [] {
             auto control = make<PageControl>(Rect{{0, 0}, {58, 26}});
             control->setNumberOfPages(3);
             // Pages count from 0, so page 1 is the middle dot, at x = 29, half the width of 58.
             // Its neighbours are 16 points to either side; the probe at x = 21 falls in the gap
             // between two dots.
             control->setCurrentPage(1);
             control->setPageIndicatorTintColor(blue);
             control->setCurrentPageIndicatorTintColor(red);
             return control;
         },
         {{{13, 13}, bluePixel},
          {{29, 13}, redPixel},
          {{45, 13}, bluePixel},
          {{21, 13}, clearPixel},
          {{29, 3}, clearPixel}}},
        {"switch off: a grey track under a white knob at the start",
         [] { return switchView(false); },
         {{{44, 15.5}, {120, 120, 128, 41}, 6}, {{15.5, 15.5}, whitePixel}, {{0, 0}, clearPixel}}},
        {"switch on: a green track under a white knob at the end",
         [] { return switchView(true); },
         {{{8, 15.5}, {51, 199, 89, 255}}, {{35.5, 15.5}, whitePixel}}},
        {"disabled switch: track and knob at half opacity, so that it reads as locked",
         [] {
             auto control = switchView(true);
             // The helper returns a plain View; the cast back is valid because it makes a Switch.
             // Half opacity shows as an alpha of 128 with the colour bytes unchanged, since the
             // image is not premultiplied.
             std::static_pointer_cast<Switch>(control)->setEnabled(false);
             return control;
         },
         {{{8, 15.5}, {51, 199, 89, 128}, 4}, {{35.5, 15.5}, {255, 255, 255, 128}, 4}}},
        {"switch on with tints: the on tint and the thumb tint",
         [] { return switchView(true, blue, red); },
         {{{8, 15.5}, bluePixel}, {{35.5, 15.5}, redPixel}}},
        {"rounded text field: a white box with a grey edge, the text inside the insets",
         [] { return textField(TextBorderStyle::roundedRect, blocks); },
         {{{0, 0}, clearPixel},
          {{0.25, 20}, {204, 204, 204, 255}},
          {{199.75, 20}, {204, 204, 204, 255}},
          {{100, 0.25}, {204, 204, 204, 255}},
          {{4, 20}, whitePixel},
          {{10, 20}, bluePixel, 8},
          {{150, 20}, whitePixel}}},
        {"line text field: a black edge and no box",
         [] { return textField(TextBorderStyle::line, blocks); },
         {{{0.25, 20}, {0, 0, 0, 255}}, {{4, 20}, clearPixel}, {{10, 20}, bluePixel, 8}}},
        {"text field without text: the placeholder in a faint grey from the edge",
         [] { return textField(TextBorderStyle::none, "", blocks); },
         {{{3, 20}, {61, 61, 66, 77}, 6}, {{150, 20}, clearPixel}}},
        {"text view: its background, the text inside the insets and the line padding",
         [] { return textView(0); },
         {{{3, 15}, whitePixel}, {{7, 4}, whitePixel}, {{7, 15}, bluePixel, 8}}},
        {"text view without line padding: the text from the view's edge",
         [] {
             auto view = textView(0);
             // The cast relies on the helper making a TextView. With the padding the text begins
             // between x = 3, still white, and x = 7; without it there must be ink at x = 2.
             std::static_pointer_cast<TextView>(view)->setLineFragmentPadding(0);
             return view;
         },
         {{{2, 15}, bluePixel, 8}}},
        {"scrolled text view: the text moves up with the content offset",
         [] { return textView(10); },
         {{{7, 4}, bluePixel, 8}, {{7, 30}, whitePixel}}},
        {"scroll view: subviews and sublayers move with the content offset",
         [] {
             auto scroll = make<ScrollView>(Rect{{0, 0}, {50, 50}});
             scroll->setContentSize(Size{50, 200});
             scroll->addSubview(box(Rect{{0, 60}, {50, 20}}, red));
             scroll->layer()->addSublayer(filledLayer(Rect{{0, 80}, {50, 10}}, blue));
             // Scrolled by 50, the subview moves from 60–80 down to 10–30 and the sublayer from
             // 80–90 to 30–40, so the probes at 15 and 35 hit them and the one at 45 hits neither.
             scroll->setContentOffset(Point{0, 50});
             return scroll;
         },
         {{{25, 15}, redPixel}, {{25, 35}, bluePixel}, {{25, 45}, clearPixel}}},
        {"mask: only the inside of the mask's path is drawn",
         [] {
             auto view = box(Rect{{0, 0}, {40, 40}}, red);
             auto mask = make<ShapeLayer>();
             mask->setFrame(Rect{{0, 0}, {40, 40}});
             // A radius of half the side makes the path a circle about (20, 20). The point (2, 2)
             // is some 25 points from the centre and is masked away; (20, 1) is 19 away and stays
             // red.
             mask->setPath(BezierPath::roundedRect(Rect{{0, 0}, {40, 40}}, 20));
             view->layer()->setMask(mask);
             return view;
         },
         {{{2, 2}, clearPixel}, {{20, 20}, redPixel}, {{20, 1}, redPixel}}},
        {"shape layer stroke: the line is drawn, the inside is not filled",
         [] {
             auto view = box(Rect{{0, 0}, {40, 40}}, std::nullopt);
             auto shape = make<ShapeLayer>();
             shape->setFrame(Rect{{0, 0}, {40, 40}});
             shape->setPath(BezierPath::rect(Rect{{10, 10}, {20, 20}}));
             shape->setFillColor(std::nullopt);
             shape->setStrokeColor(blue);
             // The line is centred on the path, 2 points to either side, so the left edge at x =
             // 10 is drawn from 8 to 12: 9 is blue and 7 is clear.
             shape->setLineWidth(4);
             view->layer()->addSublayer(shape);
             return view;
         },
         {{{9, 20}, bluePixel}, {{20, 20}, clearPixel}, {{7, 20}, clearPixel}}},
        {"sublayers: a hidden one draws nothing, a half-opaque one draws at half alpha",
         [] {
             auto view = box(Rect{{0, 0}, {40, 20}}, std::nullopt);
             auto hidden = filledLayer(Rect{{0, 0}, {20, 20}}, red);
             hidden->setHidden(true);
             auto faint = filledLayer(Rect{{20, 0}, {20, 20}}, blue);
             // Half opacity on an opaque blue gives alpha 128 and leaves the blue byte at 255.
             faint->setOpacity(0.5);
             view->layer()->addSublayer(hidden);
             view->layer()->addSublayer(faint);
             return view;
         },
         {{{10, 10}, clearPixel}, {{30, 10}, {0, 0, 255, 128}}}},
        {"transform: a subview scaled twice about its centre",
         [] {
             auto root = box(Rect{{0, 0}, {60, 60}}, std::nullopt);
             auto scaled = box(Rect{{20, 20}, {20, 20}}, red);
             // The scaling keeps the centre at (30, 30) in place, so the square grows from 20–40
             // to 10–50 both ways: 12 and 48 are inside, 8 and 52 outside.
             scaled->setTransform(AffineTransform::scale(2, 2));
             root->addSubview(scaled);
             return root;
         },
         {{{12, 12}, redPixel},
          {{48, 48}, redPixel},
          {{8, 8}, clearPixel},
          {{52, 52}, clearPixel}}},
        {"transform: a bar turned a quarter about its centre, a sublayer scaled about its own",
         [] {
             auto root = box(Rect{{0, 0}, {60, 60}}, std::nullopt);
             auto bar = box(Rect{{10, 25}, {40, 10}}, red);
             // Turned about its centre at (30, 30), the bar spans 25 to 35 across and 10 to 50
             // down. The points (12, 30) and (48, 30), which it covered before the turn, must be
             // clear.
             bar->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
             root->addSubview(bar);
             auto layer = filledLayer(Rect{{0, 0}, {10, 10}}, blue);
             // Scaled about its centre at (5, 5), the layer reaches from -5 to 15. Scaling about
             // its top left corner would take it to 20 and colour the probe at (16, 5).
             layer->setAffineTransform(AffineTransform::scale(2, 2));
             root->layer()->addSublayer(layer);
             return root;
         },
         {{{30, 12}, redPixel},
          {{30, 48}, redPixel},
          {{12, 30}, clearPixel},
          {{48, 30}, clearPixel},
          {{1, 1}, bluePixel},
          {{14, 14}, bluePixel},
          {{16, 5}, clearPixel}}},
        {"shadow path: a view with no background casts the path's shadow",
         [] {
             auto root = box(Rect{{0, 0}, {40, 60}}, std::nullopt);
             auto caster = box(Rect{{10, 10}, {20, 20}}, std::nullopt);
             // The path is in the caster's own coordinates. Moved by the caster's place and the
             // offset of 25, the shadow spans 10 to 30 across and 35 to 55 down in the root, clear
             // of the caster, whose own area must stay empty.
             caster->layer()->setShadowPath(BezierPath::rect(Rect{{0, 0}, {20, 20}}));
             caster->layer()->setShadowColor(Color::black());
             caster->layer()->setShadowOpacity(1);
             caster->layer()->setShadowOffset(Size{0, 25});
             caster->layer()->setShadowRadius(0);
             root->addSubview(caster);
             return root;
         },
         {{{20, 20}, clearPixel}, {{20, 45}, {0, 0, 0, 255}}}},
        {"button: its background image fills it",
         [] {
             auto button = make<Button>(Rect{{0, 0}, {40, 20}});
             // The image is a single pixel, so red near both opposite corners shows that it is
             // stretched over the whole button.
             button->setBackgroundImage(
                 std::make_shared<Image>(Size{1, 1}, 1, ImageOrientation::up,
                                         std::vector<std::uint8_t>{255, 0, 0, 255}),
                 normalState);
             return button;
         },
         {{{2, 2}, redPixel}, {{38, 18}, redPixel}}},
        {"image view: a turned image is shown upright",
         [] {
             // Stored red, blue side by side; turned right, shown red above blue.
             auto image =
                 std::make_shared<Image>(Size{1, 2}, 1, ImageOrientation::right,
                                         std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255});
             // The size given is that of the upright picture, 1 × 2, though the bytes hold a row
             // of two pixels. Stretched over the view, red takes the upper half and blue the
             // lower. Shown unturned, red would be on the left and both probes would find the
             // other colour.
             auto view = make<ImageView>(image);
             view->setFrame(Rect{{0, 0}, {40, 40}});
             return view;
         },
         {{{35, 5}, redPixel, 8}, {{5, 35}, bluePixel, 8}}},
        {"disabled label: the text colour at a third of its alpha",
         [] {
             auto label = make<Label>();
             label->setFrame(Rect{{0, 0}, {120, 40}});
             label->setText(blocks);
             label->setFont(blockFont);
             label->setTextColor(blue);
             // Only the alpha drops, to 89 of 255 or about 0.35; the blue byte stays at 255. The
             // text starts at the left, so x = 10 is inside the first block.
             label->setEnabled(false);
             return label;
         },
         {{{10, 20}, {0, 0, 255, 89}, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<View> view = c.make();
        const Image image = render(*view, 2);
        for (const Expectation& e : c.expected) {
            const Rgba actual = probe(image, e.point.x, e.point.y);
            // An expectation rather than an assertion, so one wrong pixel does not keep the
            // remaining probes and cases from being checked; the trace above names the case.
            EXPECT_TRUE(near(actual, e.rgba, e.tolerance))
                << "at " << e.point.x << "," << e.point.y << ": " << actual[0] << " " << actual[1]
                << " " << actual[2] << " " << actual[3];
        }
    }
}

} // namespace
} // namespace sys::ui
