#include "Velmora/Solving/MathPixService.hpp"
#include "Velmora/Solving/SolutionsRepository.hpp"
#include "system/foundation/Base64.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/LatexFromText.hpp"
#include "tools/services/ProblemReader.hpp"
#include "tools/services/ReadProblem.hpp"
#include "tools/services/testing/ProblemPhotos.hpp"
#include "tools/services/tests/ServicesFixture.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tools {
namespace {

TEST(LatexFromTextTest, MapsTheReadTextOfPrintedProblems) {
    struct Case {
        const char* read;
        const char* latex;
        const char* wolfram;
    };
    const Case cases[] = {
        {"3x + 5 = 20\n", "3x+5=20", "3x+5=20"},
        {"x^2 - 5x + 6 = 0", "x^{2}-5x+6=0", "x^2-5x+6=0"},
        {"x2 - 5x + 6 = 0", "x^{2}-5x+6=0", "x^2-5x+6=0"}, // a raised exponent on the line
        {"(x + 1)2 = 9", "(x+1)^{2}=9", "(x+1)^2=9"},      // after a bracket too
        {"x^(n+1)", "x^{n+1}", "x^(n+1)"},                 // a bracketed power loses brackets
        {"x/2 + 3 = 7", "\\frac{x}{2}+3=7", "x/2+3=7"},
        {"3x/4 = (x + 1)/2", "\\frac{3x}{4}=\\frac{x+1}{2}", "3x/4=(x+1)/2"},
        {"2 \u00d7 3 \u2212 1 \u2264 x", "2\\times 3-1\\leq x", "2*3-1<=x"},
        {"x >= 4", "x\\geq 4", "x>=4"},
        {"2x + y = 5\n\nx - y = 1\n", "\\begin{array}{l}2x+y=5\\\\x-y=1\\end{array}",
         "2x+y=5, x-y=1"},
        {"  \n \n", "", ""},
        {"x)/(", "x)/(", "x)/("}, // unpaired brackets stay as they are
    };
    for (const auto& problem : cases) {
        SCOPED_TRACE(problem.read);
        const auto mapped = latexFromText(problem.read);
        EXPECT_EQ(mapped.latex, problem.latex);
        EXPECT_EQ(mapped.wolfram, problem.wolfram);
    }
}

TEST(LatexFromTextTest, DeeplyNestedBracketsDoNotExhaustTheStack) {
    const std::string deep(100000, '(');
    EXPECT_EQ(latexFromText(deep + "x").latex.size(), deep.size() + 1);
}

// A sample of the accuracy run of the benchmark: the same corpus, every shape of problem.
TEST(ProblemReaderTest, ReadsMostPhotographedProblemsExactly) {
    ProblemReader reader;
    constexpr unsigned seed = 2026;
    const auto problems = testing::problemCorpus(32, seed);
    int exact = 0;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const auto jpeg = testing::photographed(
            problems[i], testing::phonePhotoSettings(static_cast<int>(i), seed));
        const auto latex = problemOfReading(reader.read(sys::ui::ImageCodec::decode(jpeg))).latex;
        if (latex == problems[i].latex) {
            ++exact;
        } else {
            std::cout << problems[i].describe() << " read as " << latex << "\n";
            EXPECT_EQ(latex, "") << "a different problem shown for " << problems[i].describe();
        }
    }
    EXPECT_GE(exact, 31) << "of " << problems.size();
}

// Faint ink and a shadow over part of the page: the paper's own brightness is divided out before
// ink and paper are told apart, so neither leaves the page noise or blank.
TEST(ProblemReaderTest, ReadsFaintAndShadowedPhotos) {
    ProblemReader reader;
    const auto problems = testing::problemCorpus(8, 2026);
    for (std::size_t i = 0; i < problems.size(); ++i) {
        auto settings = testing::phonePhotoSettings(static_cast<int>(i), 2026);
        if (i % 2 == 0) {
            settings.inkContrast = 0.15;
        } else {
            settings.shadow = 0.6;
        }
        SCOPED_TRACE(problems[i].describe());
        const auto jpeg = testing::photographed(problems[i], settings);
        EXPECT_EQ(problemOfReading(reader.read(sys::ui::ImageCodec::decode(jpeg))).latex,
                  problems[i].latex);
    }
}

// Marks the engine is not let read (a root sign, a percent sign, a Greek letter) leave a printed
// mark no symbol accounts for, and a letter the problems do not solve for reads as itself, not
// as the digit it looks like: the problem is not one the service can show.
TEST(ProblemReaderTest, APhotoWithMarksItCannotReadShowsNoProblem) {
    ProblemReader reader;
    for (const char* printed :
         {"\u221ax + 3 = 7", "x + 3 = 7 %", "\u03c0 + x = 7", "2x + 3 = 7z", "5a - 3 = 12"}) {
        SCOPED_TRACE(printed);
        const testing::PrintedProblem problem{{{{printed}}}, ""};
        const auto jpeg = testing::photographed(problem, testing::phonePhotoSettings(0, 7));
        EXPECT_EQ(problemOfReading(reader.read(sys::ui::ImageCodec::decode(jpeg))).latex, "");
    }
}

// Each complete pass gives every symbol it read, carets aside, the lead of the engine's choice
// for it over the next, which the check of doubtful readings weighs.
TEST(ProblemReaderTest, GivesEachSymbolReadTheLeadOfItsChoice) {
    ProblemReader reader;
    const auto jpeg = testing::photographed(testing::problemCorpus(3, 2026)[1],
                                            testing::phonePhotoSettings(1, 2026));
    const auto reading = reader.read(sys::ui::ImageCodec::decode(jpeg));
    ASSERT_FALSE(reading.completePasses.empty());
    for (const auto& pass : reading.completePasses) {
        SCOPED_TRACE(pass.text);
        EXPECT_EQ(pass.leads.size(), static_cast<std::size_t>(std::count_if(
                                         pass.text.begin(), pass.text.end(), [](char c) {
                                             return c != ' ' && c != '\n' && c != '^';
                                         })));
        for (const double lead : pass.leads) {
            EXPECT_LE(std::abs(lead), 100);
        }
    }
}

// Blurred, the handwriting-like print runs the "8" of "8x" into the "x": the engine reads the
// one piece as "x" alone, over a box far wider than an "x" is, and such a pass lost a mark.
TEST(ProblemReaderTest, TwoMarksRunTogetherAreNotReadAsOne) {
    ProblemReader reader;
    for (int i = 0; i < 6; ++i) {
        auto settings = testing::phonePhotoSettings(i, 2026);
        settings.font = "Humor Sans";
        settings.blur = 3;
        const auto jpeg = testing::photographed(testing::linearProblem(8, 13, 22), settings);
        const auto latex = problemOfReading(reader.read(sys::ui::ImageCodec::decode(jpeg))).latex;
        EXPECT_TRUE(latex.empty() || latex == "8x+13=22") << i << ": " << latex;
    }
}

// The engine reads "7x" at the start of a short line as one "x" over both marks ("7x + y = 4"
// read "x+y=4" by most passes, though it reads "7x + 3 = 4" whole): the symbol read over two
// marks is read again alone, and the system is read as printed.
TEST(ProblemReaderTest, AMarkReadTogetherWithTheNextIsReadAgainAlone) {
    ProblemReader reader;
    const testing::PrintedProblem system{{{{"7x + y = 4"}}, {{"x - 3y = 3"}}},
                                         "\\begin{array}{l}7x+y=4\\\\x-3y=3\\end{array}"};
    for (int i = 0; i < 3; ++i) {
        const auto jpeg = testing::photographed(system, testing::phonePhotoSettings(i, 43));
        const auto reading = reader.read(sys::ui::ImageCodec::decode(jpeg));
        EXPECT_EQ(problemOfReading(reading).latex, system.latex) << i << ": " << reading.text;
    }
}

// Print of the three families, three fonts of each: a number's raised power read as a power
// ("3^4 - 7" turned 4.5°, once read "34 - 7" in Liberation Sans), and a system's two lines read
// as two equations (once read as the one line "x+y=90" in a monospace font). A photo may be
// refused, but no other problem is shown.
TEST(ProblemReaderTest, ReadsPowersAndSystemsInThePrintOfEveryFamily) {
    ProblemReader reader;
    const testing::PrintedProblem power{{{{"3"}, {"4", true}, {" - 7"}}}, "3^{4}-7"};
    const testing::PrintedProblem system{{{{"x + y = 0"}}, {{"2x - y = 9"}}},
                                         "\\begin{array}{l}x+y=0\\\\2x-y=9\\end{array}"};
    int photos = 0;
    int exact = 0;
    for (const char* font :
         {"DejaVu Sans", "Liberation Sans", "FreeSans", "DejaVu Serif", "Liberation Serif",
          "FreeSerif", "DejaVu Sans Mono", "Liberation Mono", "FreeMono"}) {
        for (const auto* problem : {&power, &system}) {
            auto settings = testing::phonePhotoSettings(photos, 56);
            settings.font = font;
            settings.degrees = problem == &power ? 4.5 : settings.degrees;
            const auto latex = problemOfReading(reader.read(sys::ui::ImageCodec::decode(
                                                    testing::photographed(*problem, settings))))
                                   .latex;
            EXPECT_TRUE(latex.empty() || latex == problem->latex)
                << font << ": " << problem->describe() << " shown as " << latex;
            exact += latex == problem->latex ? 1 : 0;
            ++photos;
        }
    }
    EXPECT_GE(exact, photos - 1);
}

double processorSeconds(clockid_t clock) {
    timespec now{};
    ::clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Twice as many processes as the machine has processors, each spinning until it is ended (and
// for a minute at most, should the test itself be killed first).
class BusyProcessors {
public:
    BusyProcessors() {
        const unsigned processors = std::max(1U, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < 2 * processors; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::alarm(60);
                for (volatile unsigned long turns = 0;; turns = turns + 1) {
                }
            }
            if (child > 0) {
                children_.push_back(child);
            }
        }
    }
    ~BusyProcessors() {
        for (const pid_t child : children_) {
            ::kill(child, SIGKILL);
        }
        for (const pid_t child : children_) {
            ::waitpid(child, nullptr, 0);
        }
    }
    BusyProcessors(const BusyProcessors&) = delete;
    BusyProcessors& operator=(const BusyProcessors&) = delete;

private:
    std::vector<pid_t> children_;
};

// The engine would run its network on a pool of OpenMP threads, which on a busy machine spin
// waiting for each other's turns: in the service a photo that takes a fifth of a second took
// over a minute. The service reads each request on one of its listener's threads, and the
// runtime keeps the setting that leaves the pool out for each thread apart: read on a thread of
// its own while every processor is busy, a photo takes its processor time on that thread alone.
TEST(ProblemReaderTest, ReadsOnTheCallersThreadAloneWhileEveryProcessorIsBusy) {
    ProblemReader reader;
    const auto photo = sys::ui::ImageCodec::decode(
        testing::photographed(testing::linearProblem(3, 5, 20), testing::phonePhotoSettings(0, 5)));
    const BusyProcessors busy;
    std::string latex;
    double readingThread = 0;
    double wholeProcess = 0;
    std::thread([&] {
        const double processStart = processorSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadStart = processorSeconds(CLOCK_THREAD_CPUTIME_ID);
        latex = problemOfReading(reader.read(photo)).latex;
        readingThread = processorSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
        wholeProcess = processorSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    }).join();
    EXPECT_EQ(latex, "3x+5=20");
    EXPECT_LT(wholeProcess, 1.2 * readingThread + 0.05)
        << "the reading thread " << readingThread << " s of the process's " << wholeProcess << " s";
}

class RecognitionServiceTest : public testing::ServicesTrustedProcessWideFixture {
protected:
    velmora::MathPixService service() {
        return velmora::MathPixService(
            std::make_shared<sys::net::UrlSession>(trustingServices()),
            [] {
                return velmora::PlatformsAppConfig::MathPixProvider(
                    configuration().key("recognitionAppId"),
                    configuration().key("recognitionAppKey"),
                    *sys::URL::fromString(configuration().baseURL("recognition")));
            },
            loop);
    }

    std::pair<int, nlohmann::json> post(const std::string& body, bool rightKeys = true) {
        httplib::Headers headers{
            {"app_id", configuration().key("recognitionAppId")},
            {"app_key", rightKeys ? configuration().key("recognitionAppKey") : "wrong"}};
        const auto reply = client()->Post(pathOf("recognition"), headers, body, "application/json");
        if (!reply) {
            return {0, nullptr};
        }
        return {reply->status, nlohmann::json::parse(reply->body, nullptr, false)};
    }

    static std::string photoBody(const sys::Data& jpeg) {
        return nlohmann::json{{"url", "data:image/jpeg;base64," + sys::base64EncodedString(jpeg)}}
            .dump();
    }

    sys::TestMainLoop loop;
};

TEST_F(RecognitionServiceTest, APhotoOfAProblemIsRecognisedAndSolved) {
    const auto jpeg =
        testing::photographed(testing::linearProblem(3, 5, 20), testing::phonePhotoSettings(0, 11));
    std::optional<velmora::MathPixService::Result> result;
    auto recognition = service();
    recognition.recognize(jpeg, [&](velmora::MathPixService::Result ended) { result = ended; });
    loop.runUntil([&] { return result.has_value(); });
    const auto* problem = std::get_if<velmora::InputEquation>(&*result);
    ASSERT_NE(problem, nullptr) << std::get<velmora::MathPixError>(*result).what();
    EXPECT_EQ(problem->latex, "3x+5=20");
    EXPECT_EQ(problem->wolframInput, "3x+5=20");

    velmora::SolutionsRepository::Environment environment;
    environment.appId = configuration().key("answerAppId");
    environment.endpoint = *sys::URL::fromString(configuration().baseURL("answers"));
    environment.sendStatistics = [](const std::string&) {};
    environment.translateSolutions = [](std::vector<velmora::Solution> solutions) {
        return sys::rx::Single<std::vector<velmora::Solution>>::just(std::move(solutions));
    };
    environment.caches = std::make_shared<velmora::SolutionsCache>();
    environment.mainQueue = &loop;
    velmora::SolutionsRepository repository(environment);
    std::optional<sys::rx::SingleEvent<std::vector<velmora::Solution>>> solved;
    repository.solutions(problem->wolframInput).subscribeEvents([&](auto event) {
        solved = event;
    });
    loop.runUntil([&] { return solved.has_value(); });
    ASSERT_EQ(solved->index(), 0u);
    EXPECT_EQ(std::get<0>(*solved).front().original, "x = 5");
}

TEST_F(RecognitionServiceTest, TheReplyCarriesTheServicesOwnTimeForTheRequest) {
    const auto jpeg =
        testing::photographed(testing::linearProblem(3, 5, 20), testing::phonePhotoSettings(0, 11));
    httplib::Headers headers{{"app_id", configuration().key("recognitionAppId")},
                             {"app_key", configuration().key("recognitionAppKey")}};
    const auto reply =
        client()->Post(pathOf("recognition"), headers, photoBody(jpeg), "application/json");
    ASSERT_TRUE(reply);
    const auto timing = reply->get_header_value("Server-Timing");
    ASSERT_TRUE(timing.starts_with("recognition;dur=")) << timing;
    // reading a photo takes the engine well over a millisecond
    EXPECT_GT(std::stod(timing.substr(timing.find('=') + 1)), 1.0) << timing;
}

TEST_F(RecognitionServiceTest, BadRequestsGetTheServicesErrorReply) {
    const auto blankPage = testing::photographed({}, testing::phonePhotoSettings(1, 3));
    // a JPEG whose frame header claims 20000 × 20000 pixels, over the codec's limit
    auto huge = testing::photographed(testing::linearProblem(2, 1, 5), {320, 240, 20});
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            for (const std::size_t at : {i + 5, i + 7}) { // height, width
                huge[at] = 0x4E;
                huge[at + 1] = 0x20;
            }
            break;
        }
    }
    struct Case {
        std::string name;
        std::string body;
        bool rightKeys;
        int status;
        std::string errorId;
    };
    const Case cases[] = {
        {"wrong key", photoBody(blankPage), false, 401, "http_unauthorized"},
        {"not JSON", "{\"url\":", true, 400, "json_syntax"},
        {"no address", "{\"formats\": []}", true, 400, "image_missing"},
        {"address not data", R"({"url": "https://example.com/a.jpg"})", true, 400, "image_missing"},
        {"bad Base64", R"({"url": "data:image/jpeg;base64,@@@"})", true, 400, "image_missing"},
        {"not an image", photoBody(sys::dataFromString("plain text")), true, 400,
         "image_decode_error"},
        {"over the pixel limit", photoBody(huge), true, 400, "image_too_large"},
        {"nothing printed", photoBody(blankPage), true, 200, "image_no_content"},
        {"a JSON list", "[1, 2]", true, 400, "image_missing"},
    };
    for (const auto& request : cases) {
        SCOPED_TRACE(request.name);
        const auto [status, reply] = post(request.body, request.rightKeys);
        EXPECT_EQ(status, request.status);
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(reply.value("error_info", nlohmann::json::object()).value("id", ""),
                  request.errorId)
            << reply.dump();
        EXPECT_FALSE(reply.value("error", "").empty());
    }
    const auto [status, reply] = post(std::string(16 * 1024 * 1024 + 1, ' '));
    ASSERT_EQ(status, 413);
    EXPECT_EQ(reply["error_info"]["id"], "http_413");
}

} // namespace
} // namespace tools
