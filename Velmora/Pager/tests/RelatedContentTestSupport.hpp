// Helpers for the related-content tests: searches that answer when the test says, videos and
// hits made from a few values, drawn video thumbnails, and a window with a screen to host blocks
// and present notices.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaItem.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "Velmora/Solutions/SolutionImageLoader.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/DrawingContext.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::testing {

/// A search whose completions the test calls: each request is kept with its text.
template <class Completion>
struct PendingSearches {
    std::function<void(const std::string&, Completion)> search() {
        return [this](const std::string& text, Completion completion) {
            texts.push_back(text);
            completions.push_back(std::move(completion));
        };
    }
    std::vector<std::string> texts;
    std::vector<Completion> completions;
};

// Lessons as the video service lists them for a quadratic equation: a title (with the HTML
// entities the service writes), its channel and a line about it.
struct Lesson {
    const char* title;
    const char* channel;
    const char* description;
};
inline constexpr std::array<Lesson, 4> lessons{{
    {"Quadratic equations by factoring", "Algebra Step by Step",
     "Find two numbers whose product is c and whose sum is b."},
    {"The quadratic formula explained", "Maths with Mira",
     "Where the formula comes from and how to use it."},
    {"Factoring &amp; the zero product rule", "Algebra Step by Step",
     "Why a product is zero only when a factor is."},
    {"The discriminant: how many solutions?", "Maths with Mira",
     "Positive, zero or negative: what each case means."},
}};

// The first `count` lessons (repeated when more are asked for), as the video service's reply
// gives them.
inline std::vector<YouTubeVideoItem> videos(int count) {
    std::string items;
    for (int i = 1; i <= count; ++i) {
        const auto n = std::to_string(i);
        const Lesson& lesson = lessons[static_cast<std::size_t>(i - 1) % lessons.size()];
        items += (i == 1 ? "" : ",") + std::string(R"({"id": {"videoId": "vid)") + n +
                 R"("}, "snippet": {"title": ")" + lesson.title + R"(", "description": ")" +
                 lesson.description + R"(", "channelTitle": ")" + lesson.channel +
                 R"(", "channelId": "UC/)" + n +
                 R"(", "thumbnails": {"high": {"url": "https://img.invalid/)" + n + R"(.jpg"}}}})";
    }
    return YouTubeManager::itemsOf(sys::dataFromString(R"({"items": [)" + items + "]}"))
        .value_or(std::vector<YouTubeVideoItem>{});
}

// Encyclopedia hits for a quadratic equation, their snippets marked as the encyclopedia marks
// them.
inline constexpr std::array<std::pair<const char*, const char*>, 3> encyclopediaHits{{
    {"Quadratic equation", "A <span class=\"searchmatch\">quadratic</span> equation has the form "
                           "a x\u00b2 + b x + c = 0 with a \u2260 0"},
    {"Quadratic formula", "The <span class=\"searchmatch\">quadratic</span> formula gives both "
                          "roots from a, b &amp; c"},
    {"Discriminant", "The discriminant b\u00b2 \u2212 4ac tells how many real roots a "
                     "<span class=\"searchmatch\">quadratic</span> has"},
}};

inline std::vector<WikipediaItem> hits(int count) {
    std::vector<WikipediaItem> list;
    for (int i = 1; i <= count; ++i) {
        const auto& [title, snippet] =
            encyclopediaHits[static_cast<std::size_t>(i - 1) % encyclopediaHits.size()];
        list.emplace_back(title, snippet, i);
    }
    return list;
}

// The video service's "high" thumbnail of lesson `index`, 480 × 360 with the service's black
// bands above and below the 16:9 frame: an equation written on a board in chalk beside the
// parabola it solves, the board's colour changing with the lesson.
inline SolutionImage videoThumbnail(std::size_t index) {
    static constexpr std::array<std::array<double, 3>, 3> boards{{
        {0.13, 0.29, 0.24},
        {0.12, 0.20, 0.34},
        {0.24, 0.18, 0.30},
    }};
    const auto& board = boards[index % boards.size()];
    const sys::ui::Size size{480, 360};
    const sys::ui::Color chalk = sys::ui::Color::sRGB(0.96, 0.95, 0.88, 1);
    return std::make_shared<const sys::ui::Image>(
        sys::ui::ImageRenderer(size, 1).image([&](sys::ui::DrawingContext& frame) {
            frame.fill(sys::ui::BezierPath::rect({{0, 0}, size}), sys::ui::Color::black());
            frame.fill(sys::ui::BezierPath::rect({{0, 45}, {480, 270}}),
                       sys::ui::Color::sRGB(board[0], board[1], board[2], 1));
            sys::ui::BezierPath axes;
            axes.moveTo({270, 250});
            axes.lineTo({450, 250});
            axes.moveTo({360, 80});
            axes.lineTo({360, 290});
            frame.stroke(axes, chalk.withAlphaComponent(0.5), 3);
            sys::ui::BezierPath parabola;
            parabola.moveTo({290, 90});
            parabola.curveTo({430, 90}, {330, 300}, {390, 300});
            frame.stroke(parabola, sys::ui::Color::sRGB(1, 0.82, 0.35, 1), 6);
            const sys::ui::Font hand("DejaVu Sans", 22, sys::ui::FontWeight::bold);
            frame.drawText(sys::ui::AttributedString("x\u00b2 \u2212 5x + 6 = 0"), hand, {36, 100},
                           {240, 1, std::nullopt}, chalk);
            frame.drawText(sys::ui::AttributedString("x = 2 or x = 3"), hand, {36, 200},
                           {240, 1, std::nullopt}, chalk);
        }));
}

struct HostWindow {
    HostWindow() {
        window->setRootViewController(sys::ui::make<sys::ui::ViewController>());
        window->makeKeyAndVisible();
    }
    ~HostWindow() { window->setHidden(true); }

    sys::TestMainLoop loop;
    std::shared_ptr<sys::ui::Window> window =
        sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, {390, 844}});
};

} // namespace velmora::testing
