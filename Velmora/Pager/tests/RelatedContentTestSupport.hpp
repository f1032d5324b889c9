// Helpers for the related-content tests: searches that answer when the test says, videos and
// hits made from a few values, and a window with a screen to host blocks and present notices.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaItem.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/ViewController.hpp"
#include "system/ui/Window.hpp"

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

inline std::vector<YouTubeVideoItem> videos(int count, const std::string& title = "Video") {
    std::string items;
    for (int i = 1; i <= count; ++i) {
        const auto n = std::to_string(i);
        items += (i == 1 ? "" : ",") + std::string(R"({"id": {"videoId": "vid)") + n +
                 R"("}, "snippet": {"title": ")" + title + " " + n +
                 R"(", "description": "d", "channelTitle": "Channel )" + n +
                 R"(", "channelId": "UC/)" + n +
                 R"(", "thumbnails": {"high": {"url": "https://img.invalid/)" + n + R"(.jpg"}}}})";
    }
    return YouTubeManager::itemsOf(sys::dataFromString(R"({"items": [)" + items + "]}"))
        .value_or(std::vector<YouTubeVideoItem>{});
}

inline std::vector<WikipediaItem> hits(int count) {
    std::vector<WikipediaItem> list;
    for (int i = 1; i <= count; ++i) {
        list.emplace_back("Article " + std::to_string(i),
                          "a <b>matched</b> word &amp; more " + std::to_string(i), i);
    }
    return list;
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
