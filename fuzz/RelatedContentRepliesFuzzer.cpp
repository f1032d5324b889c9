// Replies of the encyclopedia, video and translation services → what the related-content
// screens show (the first byte picks the service).
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaSearchResponse.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/YouTube/YouTubeManager.hpp"
#include "Velmora/Pager/TranslationApiClient.hpp"
#include "fuzz/ReadsBack.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto [reader, input] = fuzzing::pickReader(bytes, size, 3);
    const sys::Data body(input.begin(), input.end());
    switch (reader) {
    case 0:
        (void)fuzzing::checkReadsBack<velmora::WikipediaSearchResponse>(input);
        break;
    case 1:
        (void)velmora::YouTubeManager::itemsOf(body);
        break;
    default:
        (void)velmora::TranslationApiClient::translationOf(
            {*sys::URL::fromString("https://translation.example"), 200, {}, body});
        break;
    }
    return 0;
}
