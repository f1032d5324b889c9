/*
 * Tests swizzleMethod on a base class and a class derived from it. The steps build on each other:
 * a replacement wraps whatever the earlier ones left in place, so their order decides the expected
 * texts.
 */
#include "platform/device/MethodReplacement.hpp"

#include <gtest/gtest.h>

namespace tilvane {
namespace {

using Describe = std::string(MethodObject&);

// A minimal receiver that reports the class it was built with. It keeps a reference, so the class
// must outlive it.
struct Instance : MethodObject {
    explicit Instance(MethodClass& c)
        : class_(c) {}
    MethodClass& methodClass() const override { return class_; }
    MethodClass& class_;
};

TEST(MethodReplacement, KeepsThePreviousImplementationForTheNewOne) {
    MethodClass base("Base");
    MethodClass derived("Derived", &base);
    base.define<Describe>("describe", [](MethodObject&) { return std::string("base"); });
    Instance onBase(base);
    Instance onDerived(derived);

    // Inherited: the class gains an override, the superclass keeps its own.
    const auto inherited = swizzleMethod<Describe>(
        derived, "describe", [](MethodObject&) { return std::string("derived"); });
    ASSERT_TRUE(inherited);
    EXPECT_EQ(inherited(onDerived), "base");
    EXPECT_EQ(onDerived.send<Describe>("describe"), "derived");
    EXPECT_EQ(onBase.send<Describe>("describe"), "base");

    // Own: replaced; a second replacement chains to the first.
    auto first = std::make_shared<std::function<Describe>>();
    *first = swizzleMethod<Describe>(derived, "describe",
                                     [first](MethodObject& self) { return "1>" + (*first)(self); });
    // The block calls the implementation that swizzleMethod returns, which is known only after the
    // call, so it captures a shared slot that the assignment then fills. A send runs the newest
    // block first and works inwards: "2>", then "1>", then "derived".
    auto second = std::make_shared<std::function<Describe>>();
    *second = swizzleMethod<Describe>(
        derived, "describe", [second](MethodObject& self) { return "2>" + (*second)(self); });
    EXPECT_EQ(onDerived.send<Describe>("describe"), "2>1>derived");

    // Absent everywhere: added, nothing returned; no block: nothing changes.
    EXPECT_FALSE(onBase.respondsTo("other"));
    EXPECT_FALSE(
        swizzleMethod<Describe>(base, "other", [](MethodObject&) { return std::string("x"); }));
    EXPECT_EQ(onBase.send<Describe>("other"), "x");
    EXPECT_FALSE(swizzleMethod<Describe>(base, "describe", {}));
    EXPECT_EQ(onBase.send<Describe>("describe"), "base");
    // A name defined nowhere answers nullopt.
    EXPECT_EQ(onBase.send<Describe>("missing"), std::nullopt);
}

} // namespace
} // namespace tilvane
