/*
 * Checks how URLs travel through a chain of processors and how an action block reports back to the
 * caller. HostProcessor stands at the end of that path and writes each ask and open to a log that
 * processors can share, so the log shows their order. In the second test qeltOpenURL hands URLs to
 * the shared application; the test reads them back from the recorded calls and delivers them to
 * the processors itself.
 */
#include "platform/device/QeltOpenUrlProcessor.hpp"
#include "system/runtime/MainLoop.hpp"

#include <gtest/gtest.h>

namespace qelt {
namespace {

// Accepts URLs of one host and records what reached it.
struct HostProcessor : QeltOpenUrlProcessorBase {
    HostProcessor(std::string host, std::vector<std::string>& log)
        : host_(std::move(host))
        , log_(log) {}
    using QeltOpenUrlProcessorBase::openURL;
    using QeltOpenUrlProcessorBase::shouldOpenURL;
    bool shouldOpenURL(const sys::URL&, const OpenURLOptions&, const std::string&,
                       const std::string& host, const std::string&, const std::string&,
                       const QueryParameters&) override {
        // Logged before the answer is given, so a refusing processor leaves a trace too.
        log_.push_back("ask " + host_);
        return host == host_;
    }
    void openURL(const sys::URL&, const OpenURLOptions&, const std::string&, const std::string&,
                 const std::string&, const std::string&, const QueryParameters& parameters,
                 const ActionBlock& block) override {
        // Marks whether the action key is still there: a plain "open x" shows that it was taken
        // out of the parameters before they came here.
        log_.push_back("open " + host_ +
                       (parameters.contains(openURLActionKey) ? " with key" : ""));
        lastParameters = parameters;
        if (block) {
            block("done", std::nullopt);
        }
    }
    std::string host_;
    std::vector<std::string>& log_;
    QueryParameters lastParameters;
};

sys::URL url(const char* text) {
    return *sys::URL::fromString(text);
}

TEST(QeltOpenUrlProcessor, AsksFromTheLastAddedAndOpensInEveryAcceptingProcessor) {
    std::vector<std::string> log;
    auto a = std::make_shared<HostProcessor>("x", log);
    auto b = std::make_shared<HostProcessor>("x", log);
    QeltOpenUrlProcessor chain;
    chain.addProcessor(a);
    chain.addProcessor(b);
    EXPECT_TRUE(chain.shouldOpenURL(url("app://x/p"), {}));
    EXPECT_EQ(log, std::vector<std::string>{"ask x"});
    log.clear();
    chain.openURL(url("app://x/p?q=1"), {});
    // Opening does not stop at the first taker: for each of the two processors the log shows two
    // asks and one open.
    EXPECT_EQ(log,
              (std::vector<std::string>{"ask x", "ask x", "open x", "ask x", "ask x", "open x"}));
    EXPECT_EQ(a->lastParameters, (QueryParameters{{"q", "1"}}));

    // However a second add of a is handled, one removal must leave b alone in the chain.
    chain.addProcessor(a);
    chain.removeProcessor(a);
    EXPECT_EQ(chain.processors().size(), 1u);
}

TEST(QeltOpenUrlProcessor, ParkedBlocksReachTheHandlerOnceOrHearMissed) {
    sys::TestMainLoop loop;
    auto& application = sys::ui::Application::shared();
    application.setSchemeHandler("app", [](const sys::URL&) { return true; });
    std::vector<std::string> results;
    const ActionBlock record = [&](const std::string& result, const std::optional<std::any>&) {
        results.push_back(result);
    };
    qeltOpenURL(application, url("app://x/p?a=1"), {}, {}, record);
    qeltOpenURL(application, url("app://y/p"), {}, {}, record);
    const auto& calls = application.urlCalls();
    ASSERT_GE(calls.size(), 2u);
    // Counted from the end, so calls the shared application recorded earlier do not shift the
    // choice: the third from last holds the URL for host x, the last the one for host y.
    const std::string accepted = calls[calls.size() - 3].url;
    const std::string declined = calls.back().url;
    EXPECT_NE(accepted.find("a=1&qelt_openurl_action_key="), std::string::npos) << accepted;

    std::vector<std::string> log;
    QeltOpenUrlProcessor chain({std::make_shared<HostProcessor>("x", log)});
    chain.openURL(url(accepted.c_str()), {});
    EXPECT_EQ(log.back(), "open x");
    // A declining processor tells the block "missed" once; a second delivery finds none.
    auto processor = std::make_shared<HostProcessor>("x", log);
    processor->openURL(url(declined.c_str()), {});
    processor->openURL(url(declined.c_str()), {});
    EXPECT_EQ(results, (std::vector<std::string>{"done", "missed"}));

    // A URL the application cannot open keeps its block and calls nothing.
    application.removeSchemeHandler("app");
    bool completed = false;
    qeltOpenURL(application, url("app://x/p"), {}, [&](bool) { completed = true; }, record);
    // Runs whatever is still queued, so a completion would have had its chance before the check
    // that none came.
    loop.runUntilIdle();
    EXPECT_FALSE(completed);
    EXPECT_EQ(results.size(), 2u);
    application.clearURLCalls();
}

} // namespace
} // namespace qelt
