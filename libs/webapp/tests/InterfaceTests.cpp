/*
 * Tests the types with which a module offers native functions to the web app: the JSON value
 * types, typed functions hidden behind a common interface, and the module helpers. A function's
 * input arrives as JSON text, decodeInput turns it into a std::any, and call hands it to the
 * closure and gives back an encodable result. Functions made without input or output have entry
 * points of their own, and the one used must match the way the function was made. Closures are
 * coroutines, so the tests run them through a blocking helper.
 */
#include "libs/webapp/Interface/AnyCodable.hpp"
#include "libs/webapp/Interface/CodableVoid.hpp"
#include "libs/webapp/Interface/WireletFunction.hpp"
#include "libs/webapp/Interface/WireletModule.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/runtime/ThreadPool.hpp"

#include <atomic>
#include <gtest/gtest.h>
#include <vector>

namespace wirelet {
namespace {

std::string encoded(const auto& value) {
    return sys::JSONEncoder().encodeToString(value);
}

TEST(WireletCodableVoid, DecodesFromAnyJSONAndEncodesAsAnEmptyObject) {
    // One text for each kind of JSON value, since a void side has to accept whatever the caller
    // sends.
    for (const char* text : {"{}", "[]", "null", "5", "\"x\"", "true"}) {
        SCOPED_TRACE(text);
        EXPECT_NO_THROW(sys::JSONDecoder().decode<CodableVoid>(std::string_view(text)));
    }
    EXPECT_EQ(encoded(CodableVoid{}), "{}");
}

TEST(WireletAnyCodable, KeepsEveryJSONKindApart) {
    using L = AnyCodable::List;
    struct Case {
        const char* json;
        AnyCodable::Value value;
    };
    // The integers are spelled as std::int64_t so that each row picks its variant alternative
    // exactly. Rows 1 and true, and 0 and false, guard against numbers and booleans being taken
    // for each other.
    const std::vector<Case> cases{
        {"null", AnyCodable::Null{}},
        {"true", true},
        {"false", false},
        {"1", std::int64_t{1}},
        {"0", std::int64_t{0}},
        {"2.5", 2.5},
        {"\"x\"", std::string("x")},
        {"[1,true]", L{AnyCodable(std::int64_t{1}), AnyCodable(true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto decoded = sys::JSONDecoder().decode<AnyCodable>(std::string_view(c.json));
        // Variants are equal only when they hold the same alternative, so this checks the kind as
        // well as the value.
        EXPECT_EQ(decoded.value, c.value);
        EXPECT_EQ(encoded(decoded), c.json);
    }
}

TEST(WireletAnyCodable, RoundTripKeepsIntegersAndDoubles) {
    const std::string json = R"({"a":[1,2.5,"x",true,null]})";
    const auto value = sys::JSONDecoder().decode<AnyCodable>(std::string_view(json));
    EXPECT_EQ(encoded(value), json);
    const auto& list =
        std::get<AnyCodable::List>(std::get<AnyCodable::Map>(value.value).at("a").value);
    // Checks the stored types too: 1 must be held as an integer and 2.5 as a double.
    EXPECT_TRUE(std::holds_alternative<std::int64_t>(list[0].value));
    EXPECT_TRUE(std::holds_alternative<double>(list[1].value));
}

TEST(WireletAnyCodable, NonFiniteDoubleFailsToEncode) {
    // JSON has no way to write infinity, so encoding must throw rather than write some substitute.
    EXPECT_THROW(encoded(AnyCodable(std::numeric_limits<double>::infinity())), sys::EncodingError);
}

template <class T>
T run(sys::Task<T> task) {
    // Blocks until the task has finished, which lets the closures below capture the test's local
    // variables by reference.
    return sys::runBlocking(sys::globalQueue(), std::move(task));
}

TEST(WireletFunctionTests, CallWithWrongInputTypeFailsWithoutCallingTheClosure) {
    // Atomic because the closure runs on the global queue while the test reads the count from its
    // own thread.
    std::atomic<int> calls = 0;
    const auto function = WireletFunction<std::string, std::string>::make(
        "echo", [&calls](std::string text) -> sys::Task<std::string> {
            ++calls;
            co_return text;
        });
    try {
        // The std::any holds an integer where the function takes a string. The type has to be
        // checked before the closure starts, which the count of 0 below confirms.
        run(function->call(std::any(std::int64_t{5})));
        FAIL() << "expected a type error";
    } catch (const TypeError& error) {
        EXPECT_STREQ(error.what(), "Invalid input type");
        EXPECT_STREQ(TypeError::domain, "TypeError");
        EXPECT_EQ(TypeError::code, 1);
    }
    EXPECT_EQ(calls, 0);
    // The same function with proper input: decodeInput yields a std::any of the right type. The
    // count then reaches 1, which shows that the earlier 0 was not just a counter that never
    // moves.
    EXPECT_EQ(encoded(run(function->call(function->decodeInput("\"hi\"")))), "\"hi\"");
    EXPECT_EQ(calls, 1);
}

TEST(WireletFunctionTests, ShapesReportVoidSidesAndCallTheirClosure) {
    const auto noInput = WireletFunction<CodableVoid, std::string>::makeVoidInput(
        "get", []() -> sys::Task<std::string> { co_return "v"; });
    EXPECT_FALSE(noInput->takesInput());
    EXPECT_TRUE(noInput->givesOutput());
    EXPECT_EQ(encoded(run(noInput->callVoidInput())), "\"v\"");

    std::string received;
    const auto noOutput = WireletFunction<std::string, CodableVoid>::makeVoidOutput(
        "put", [&received](std::string text) -> sys::Task<void> {
            received = text;
            co_return;
        });
    EXPECT_TRUE(noOutput->takesInput());
    EXPECT_FALSE(noOutput->givesOutput());
    run(noOutput->callVoidOutput(std::string("x")));
    EXPECT_EQ(received, "x");

    // A built-in function with CodableVoid sides keeps them as types, so it takes the path
    // with input and output.
    const auto builtIn = WireletFunction<CodableVoid, CodableVoid>::make(
        "present", [](CodableVoid) -> sys::Task<CodableVoid> { co_return CodableVoid{}; });
    EXPECT_TRUE(builtIn->takesInput());
    EXPECT_EQ(builtIn->inputType(), typeid(CodableVoid));
    // "[]" is accepted as input because CodableVoid decodes from any JSON, and the empty result is
    // written as "{}".
    EXPECT_EQ(encoded(run(builtIn->call(builtIn->decodeInput("[]")))), "{}");
}

TEST(WireletFunctionDeathTest, CallingAShapeTheFunctionWasNotMadeWithStops) {
    // This style runs the death test in a freshly started process, as a plain fork is unreliable
    // once the thread pool has threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto function = WireletFunction<CodableVoid, std::string>::makeVoidInput(
        "get", []() -> sys::Task<std::string> { co_return "v"; });
    // The argument has the function's own input type, so the shape is the only thing wrong. Such a
    // call ends the process instead of throwing TypeError.
    EXPECT_DEATH(run(function->call(std::any(CodableVoid{}))), "was called in a shape");
}

struct RecordingModule final : WireletModule {
    // Both pointers are borrowed and start out unset: point them at vectors that outlive the
    // module before calling expose() or remove().
    std::vector<std::pair<std::string, std::string>>* exposed;
    std::vector<std::string>* removed;

    std::string moduleName() const override { return "Settings"; }
    Wirelet wireletInstance() const override {
        Wirelet wirelet;
        // Copies the pointer into the closure, so the returned Wirelet does not depend on the
        // module object.
        wirelet.exposeFunction = [list = exposed](const std::string& module,
                                                  std::shared_ptr<const AnyWireletFunction> f) {
            list->emplace_back(module, f->name());
        };
        wirelet.remove = [list = removed](const std::string& module) { list->push_back(module); };
        return wirelet;
    }
    void expose() override {
        // Passes only the function's name; the helper adds the module name, which is why the test
        // expects the pair "Settings" and "get".
        exposeFunctionVoidInput<std::string>("get",
                                             []() -> sys::Task<std::string> { co_return "s"; });
    }
};

TEST(WireletModuleTests, HelpersExposeUnderTheModuleNameAndRemoveTheModule) {
    std::vector<std::pair<std::string, std::string>> exposed;
    std::vector<std::string> removed;
    RecordingModule module;
    module.exposed = &exposed;
    module.removed = &removed;
    module.expose();
    module.remove();
    EXPECT_EQ(exposed, (std::vector<std::pair<std::string, std::string>>{{"Settings", "get"}}));
    EXPECT_EQ(removed, std::vector<std::string>{"Settings"});
}

} // namespace
} // namespace wirelet
