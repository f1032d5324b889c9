// The pager screen's cost: opening it on five solutions with steps and all three related blocks
// (the searches answered from memory), through the layout and the first frame; and the share
// picture, `render` of the filled share card as the pager makes it, beside the same card drawn
// straight with Cairo, Pango and the math font's glyphs.
#include "Velmora/Pager/OpenSolutionPager.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "Velmora/Share/OrmelShareManager.hpp"
#include "Velmora/Share/ShareSolutionView.hpp"
#include "bench/support/PairedRatios.hpp"
#include "bench/support/StraightRgba.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/graphics/ViewRenderer.hpp"
#include "system/ui/math/MathFont.hpp"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <cmath>
#include <ft2build.h>
#include <memory>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

namespace {

using namespace velmora;
using namespace sys::ui;

// Prepares fixed solutions and answers, then times the pager in a window of its own and the share
// card in two drawings. Both drawings start from filledCard: `render` is given the card itself,
// while DirectCard takes frames, texts and formula boxes from a card laid out the same way and
// issues the drawing calls itself, so the card must be filled and laid out before either. The bare
// variants show what remains once the contents are hidden, and the last benchmark times both
// drawings in pairs. All pictures use this one scale, so their pixel sizes agree.
constexpr double scale = 3;
const std::string problem = "x^2-5x+6=0";
const std::string solutionLatex =
    "x=\\frac{5\\pm\\sqrt{25-24}}{2}\\quad x=2\\quad\\text{or}\\quad x=3";

std::vector<Solution> fiveSolutions() {
    std::vector<Solution> list;
    for (int i = 0; i < 5; ++i) {
        Solution solution;
        solution.id = "Solution" + std::to_string(i);
        solution.title = i == 0 ? "Solutions" : "Alternate form " + std::to_string(i);
        solution.text = solution.original = i == 0 ? solutionLatex : "(x-2)(x-3)=0";
        solution.queryText = problem;
        solution.stepsId = "Solution__Step-by-step solution";
        list.push_back(std::move(solution));
    }
    return list;
}

std::vector<YouTubeVideoItem> videos() {
    std::string items;
    for (int i = 1; i <= 3; ++i) {
        const auto n = std::to_string(i);
        // A comma goes before every item but the first, so the list parses as JSON; i = 2 gives a
        // comma and an item with videoId vid2 and channelId UC2.
        items += (i == 1 ? "" : ",") + std::string(R"({"id": {"videoId": "vid)") + n +
                 R"("}, "snippet": {"title": "Quadratic equations )" + n +
                 R"(", "description": "d", "channelTitle": "Channel", "channelId": "UC)" + n +
                 R"(", "thumbnails": {"high": {"url": "https://img.invalid/)" + n + R"(.jpg"}}}})";
    }
    return YouTubeManager::itemsOf(sys::dataFromString(R"({"items": [)" + items + "]}"))
        .value_or(std::vector<YouTubeVideoItem>{});
}

std::vector<WikipediaItem> hits() {
    std::vector<WikipediaItem> list;
    for (int i = 1; i <= 5; ++i) {
        list.emplace_back("Quadratic equation " + std::to_string(i),
                          "A <b>quadratic</b> equation &amp; its roots", i);
    }
    return list;
}

// The returned environment holds a reference to `shares`, which therefore has to outlive the pager
// made from it. The step request is answered with an empty list, and the database provider throws,
// so opening the pager must not need a database.
SolutionPagerController::Environment answeredFromMemory(OrmelShareManager& shares) {
    using Kind = MarlowModel::RelatedContent;
    return SolutionPagerController::Environment{
        [] { return std::vector<Kind>{Kind::youtube, Kind::wikipedia, Kind::articles}; },
        [] { return std::optional<std::string>("en"); },
        [] { return std::optional<std::string>("US"); },
        [] {
            return make<SolutionPagerRelatedContentVideoView>(
                SolutionPagerRelatedContentVideoView::Environment{
                    [](const std::string&, YouTubeManager::Completion done) {
                        // Called before the request returns, so the results are there without a
                        // wait on the loop.
                        done(videos(), std::nullopt);
                    },
                    [](EquationParser::EquationType type) {
                        return EquationParser::youtubeSearchRequest(type);
                    },
                    [] {
                        return make<YouTubeVideoView>(YouTubeVideoView::Environment{
                            [] { return sys::UserDefaults::inMemory(); },
                            [](const std::string&) {
                                return sys::rx::Single<SolutionImage>::just(nullptr);
                            }});
                    }});
        },
        [] {
            return make<SolutionPagerRelatedContentWikiView>(
                [](const std::string&, WikipediaManager::Completion done) {
                    done(hits(), std::nullopt);
                });
        },
        [] {
            return make<SolutionPagerRelatedContentArticles>(
                ArticlesDataProvider{[](std::int64_t, ArticlesDataProvider::Completion done) {
                    done(std::vector<Article>{
                        Article(1, "Why the quadratic formula works", "Completing the square.",
                                *sys::URL::fromString("about:blank"), "<p></p>", true)});
                }},
                [] { return std::int64_t{4}; });
        },
        [](const Solution&) { return sys::rx::Single<std::vector<SolutionStep>>::just({}); },
        []() -> sys::objectdb::Database { throw std::runtime_error("no database"); },
        [](SolutionPagerController&, const Article&) {},
        [&shares]() -> OrmelShareManager& { return shares; },
    };
}

void openPagerOnFiveSolutions(benchmark::State& state) {
    PangoTextEngine::install();
    sys::TestMainLoop loop;
    OrmelShareManager shares;
    for (auto _ : state) {
        auto window = make<Window>(Rect{{0, 0}, {390, 844}});
        window->setRootViewController(make<ViewController>());
        window->makeKeyAndVisible();
        auto pager =
            makeSolutionPager(SolutionPagerRequest{false, problem, problem, fiveSolutions()},
                              answeredFromMemory(shares));
        pager->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
        window->rootViewController()->present(pager, false);
        // Work queued by the presentation has to run before the layout, or the frame could show an
        // unfinished pager.
        loop.runUntilIdle();
        window->layoutIfNeeded();
        benchmark::DoNotOptimize(render(*window, scale));
        window->setHidden(true);
    }
}
BENCHMARK(openPagerOnFiveSolutions)->Unit(benchmark::kMillisecond);

// The share card of the first solution, filled and laid out as the pager leaves it; with
// `bare`, its parts hidden, so that only the background is drawn.
std::shared_ptr<ShareSolutionView> filledCard(bool bare = false) {
    // Installed here as well, since the card benchmarks can run without the pager one before them.
    PangoTextEngine::install();
    auto card = make<ShareSolutionView>(Rect{{0, 0}, {390, 844}});
    card->fill(problem, "Solutions", solutionLatex);
    // Comes after fill and before the hiding: the direct drawing reads the label frames that this
    // layout leaves.
    card->layoutIfNeeded();
    if (bare) {
        for (const auto& part : card->subviews()) {
            part->setHidden(true);
        }
    }
    return card;
}

void sharePictureRendered(benchmark::State& state) {
    auto card = filledCard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(render(*card, scale));
    }
}
BENCHMARK(sharePictureRendered)->Unit(benchmark::kMillisecond);

// What every picture of the card's size pays whatever it shows: the buffer, the background and
// the pixels' form.
void bareCardRendered(benchmark::State& state) {
    auto card = filledCard(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(render(*card, scale));
    }
}
BENCHMARK(bareCardRendered)->Unit(benchmark::kMillisecond);

// The direct drawing -----------------------------------------------------------------------------

cairo_font_face_t* mathFace() {
    // Made on first use and kept for the whole program. The FreeType face is kept too, because the
    // Cairo face goes on using it.
    static cairo_font_face_t* const face = [] {
        FT_Library library = nullptr;
        FT_Face ftFace = nullptr;
        FT_Init_FreeType(&library);
        FT_New_Face(library, math::MathFont::shared()->file().c_str(), 0, &ftFace);
        return cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    }();
    return face;
}

// Walks the box tree with (x, y) as the parent's origin on its baseline. A box's y counts upwards
// while Cairo's grows downwards, so it is subtracted: with a parent baseline of 100, a box with y
// = 8 has its baseline at 92.
void drawBox(cairo_t* cairo, const math::MathBox& box, double x, double y) {
    const double left = x + box.x;
    const double baseline = y - box.y;
    if (box.kind == math::MathBox::Kind::glyph) {
        cairo_set_font_size(cairo, box.fontSize);
        const cairo_glyph_t glyph{box.glyph, left, baseline};
        cairo_show_glyphs(cairo, &glyph, 1);
    } else if (box.kind == math::MathBox::Kind::rule) {
        // The bar reaches from ascent above the baseline to descent below it: at baseline 92 with
        // ascent 3 and descent 1, it is 4 high and starts at 89.
        cairo_rectangle(cairo, left, baseline - box.ascent, box.width, box.ascent + box.descent);
        cairo_fill(cairo);
    } else {
        for (const auto& child : box.children) {
            drawBox(cairo, child, left, baseline);
        }
    }
}

// Centres the formula across the label and sets its top at the label's upper edge. A box 200 wide
// in a label 350 wide starts 75 in, with its baseline one ascent below the top. A label without a
// formula box leaves the picture unchanged.
void drawFormula(cairo_t* cairo, const LatexLabel& label, double alpha) {
    const math::MathBox* box = label.formulaBox();
    if (!box) {
        return;
    }
    const Rect frame = label.frame();
    // Keeps the math face, glyph sizes and colour from reaching what is drawn next.
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, alpha);
    cairo_set_font_face(cairo, mathFace());
    drawBox(cairo, *box, frame.minX() + (frame.width() - box->width) / 2,
            frame.minY() + box->ascent);
    cairo_restore(cairo);
}

// The layout is shared between labels, so font, text, width and alignment are all set anew on each
// call; a setting left out would carry over from the label before.
void drawText(cairo_t* cairo, PangoLayout* layout, const Label& label, const char* font, double red,
              double green, double blue, double alpha) {
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    // Can be freed here because the layout keeps its own copy.
    pango_font_description_free(description);
    const auto attributed = label.attributedText();
    // Attributed text wins over plain text, but only its characters are used: font and colour come
    // from the arguments. With neither, the string is empty.
    const std::string text = attributed ? attributed->string() : label.text().value_or("");
    pango_layout_set_text(layout, text.c_str(), -1);
    // Pango counts in 1/1024 of a unit, so a label 350 wide gives 358400. The centring below works
    // within this width.
    pango_layout_set_width(layout, static_cast<int>(label.frame().width() * PANGO_SCALE));
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    cairo_set_source_rgba(cairo, red, green, blue, alpha);
    // Pango takes the current point as the layout's top left corner, not as the baseline.
    cairo_move_to(cairo, label.frame().minX(), label.frame().minY());
    pango_cairo_show_layout(cairo, layout);
}

// The card's picture drawn straight with Cairo, Pango and the math font into a buffer of its own,
// at the size `render` gives it (points times the scale, rounded), in the same straight RGBA
// bytes. One Pango context and layout for every picture, brought up to each picture's context.
class DirectCard {
public:
    explicit DirectCard(bool bare)
        : card_(filledCard(bare))
        , bare_(bare)
        , context_(pango_font_map_create_context(pango_cairo_font_map_get_default()))
        , layout_(pango_layout_new(context_)) {
        const Size size = card_->bounds().size;
        width_ = static_cast<int>(std::lround(size.width * scale));
        height_ = static_cast<int>(std::lround(size.height * scale));
        stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_);
    }
    ~DirectCard() {
        // Both were created with a reference owned by this object, which is also why copying is
        // ruled out below.
        g_object_unref(layout_);
        g_object_unref(context_);
    }
    DirectCard(const DirectCard&) = delete;
    DirectCard& operator=(const DirectCard&) = delete;

    void draw() {
        // The background covers every pixel, so the buffer is not cleared first.
        const std::unique_ptr<unsigned char[]> pixels(
            new unsigned char[static_cast<std::size_t>(stride_) * height_]);
        // Cairo draws into this memory without owning it, so the surface has to be destroyed
        // before `pixels` goes out of scope.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            pixels.get(), CAIRO_FORMAT_ARGB32, width_, height_, stride_);
        cairo_t* cairo = cairo_create(surface);
        // From here on coordinates are in points, so the label frames can be used as they are.
        cairo_scale(cairo, scale, scale);
        cairo_set_source_rgb(cairo, 0x0b / 255.0, 0x22 / 255.0, 0x39 / 255.0);
        cairo_paint(cairo);
        if (!bare_) {
            // Has to follow cairo_scale, since the context takes over the current transformation;
            // the layout is then told to drop what it computed under the former one.
            pango_cairo_update_context(cairo, context_);
            pango_layout_context_changed(layout_);
            drawText(cairo, layout_, *card_->brandLabel, "Sans Bold 24px", 0, 0xde / 255.0,
                     0x96 / 255.0, 1);
            drawFormula(cairo, *card_->inputTxt, 0.9);
            drawText(cairo, layout_, *card_->solutionTitleTxt, "Sans 17px", 0, 0xf1 / 255.0,
                     0xc7 / 255.0, 1);
            drawFormula(cairo, *card_->solutionTxt, 1);
            drawText(cairo, layout_, *card_->footerLabel, "Sans Medium 13px", 1, 1, 1, 0.6);
        }
        bench::toStraightRgba(surface);
        benchmark::DoNotOptimize(pixels.get());
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
    }

private:
    std::shared_ptr<ShareSolutionView> card_;
    bool bare_;
    PangoContext* context_;
    PangoLayout* layout_;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
};

void sharePictureDrawnDirectly(benchmark::State& state) {
    // Built before the loop, so filling the card and creating the Pango objects are not timed.
    DirectCard direct(false);
    for (auto _ : state) {
        direct.draw();
    }
}
BENCHMARK(sharePictureDrawnDirectly)->Unit(benchmark::kMillisecond);

void bareCardDrawnDirectly(benchmark::State& state) {
    DirectCard direct(true);
    for (auto _ : state) {
        direct.draw();
    }
}
BENCHMARK(bareCardDrawnDirectly)->Unit(benchmark::kMillisecond);

// The share picture rendered against the direct drawing in pairs of one picture each, back to
// back in alternating order, the ratio `render` ÷ direct taken within each pair
// (bench/support/PairedRatios.hpp), for a machine whose speed drifts between repetitions.
void sharePictureOverDirect(benchmark::State& state) {
    auto card = filledCard();
    DirectCard direct(false);
    for (auto _ : state) {
        bench::reportPairs(state,
                           bench::timeProcessorPairs(
                               101, [&] { benchmark::DoNotOptimize(render(*card, scale)); },
                               [&] { direct.draw(); }),
                           "render", "direct");
    }
}
// One iteration already holds 101 pairs, so it is not repeated, and the time comes from the body
// instead of the library's clock.
BENCHMARK(sharePictureOverDirect)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
