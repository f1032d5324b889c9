/*
 * Drives a view model whose item loads are answered by hand, to pin down what it shows before,
 * during and after a load. The gated provider opens one gate per call; a test runs the loop to let
 * a load start, answers that gate, and runs the loop again to let the result be stored. The same
 * steps show how refreshes are merged and what happens when the model is released early.
 */
#include "libs/staff_menu/Implementation/ItemViewModel.hpp"
#include "libs/staff_menu/tests/MenuTestSupport.hpp"
#include "system/runtime/Promise.hpp"

#include <deque>
#include <gtest/gtest.h>

namespace secretmenu {
namespace {

using namespace testing;

// A provider whose loads wait until the test answers them, one answer per call.
class GatedProvider {
public:
    // The returned function captures this provider by pointer, so the provider must outlive the
    // model that calls it.
    SecretMenuItem::ItemsProvider provider() {
        return [this] {
            ++calls;
            gates_.emplace_back();
            return wait(gates_.back());
        };
    }
    // Call numbers start at 0. Answering a call that has not begun throws from at(), so run the
    // loop first.
    void answer(std::size_t call, std::vector<std::string> titles) {
        std::vector<SecretMenuItem> items;
        for (auto& title : titles) {
            items.push_back(SecretMenuItem::text(title, std::nullopt));
        }
        gates_.at(call).resolve(std::move(items));
    }
    int calls = 0;

private:
    // Takes the promise by value, so the waiting coroutine holds its own handle to the shared
    // result.
    static sys::Task<std::vector<SecretMenuItem>>
    wait(sys::Promise<std::vector<SecretMenuItem>> gate) {
        co_return co_await gate;
    }
    std::deque<sys::Promise<std::vector<SecretMenuItem>>> gates_;
};

TEST(ItemViewModel, LoadsAtOnceAndKeepsTheOldItemsUntilTheNewOnesArrive) {
    sys::TestMainLoop loop;
    GatedProvider gated;
    const auto model = ItemViewModel::make(gated.provider());
    int changes = 0;
    // Subscribed after make(), so the start of the first load is not among the 3 changes counted
    // below.
    const auto subscription = model->objectWillChange.sink([&] { ++changes; });
    EXPECT_TRUE(model->isLoading());
    loop.runUntilIdle();
    gated.answer(0, {"One"});
    loop.runUntilIdle();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(titles(model->items()), std::vector<std::string>{"One"});

    model->load();
    loop.runUntilIdle();
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(titles(model->items()), std::vector<std::string>{"One"});
    gated.answer(1, {});
    loop.runUntilIdle();
    EXPECT_TRUE(model->items().empty());
    EXPECT_EQ(changes, 3) << "stored, started, stored";
}

TEST(ItemViewModel, ARefreshDuringALoadRunsOnceAfterIt) {
    sys::TestMainLoop loop;
    GatedProvider gated;
    const auto model = ItemViewModel::make(gated.provider());
    loop.runUntilIdle();
    // Two refreshes arrive while call 0 is still open. They merge into a single follow-up load,
    // giving 2 calls in total and not 3.
    model->load();
    model->load();
    EXPECT_EQ(gated.calls, 1) << "nothing runs two loads at once";
    gated.answer(0, {"Stale"});
    loop.runUntilIdle();
    EXPECT_EQ(gated.calls, 2);
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(titles(model->items()), std::vector<std::string>{"Stale"});
    gated.answer(1, {"Fresh"});
    loop.runUntilIdle();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(titles(model->items()), std::vector<std::string>{"Fresh"});
}

TEST(ItemViewModel, AReleasedViewModelIsNeitherLoadedNorKeptAlive) {
    sys::TestMainLoop loop;
    GatedProvider gated;
    // The result is dropped at once, so the model is gone before the loop can start its load.
    ItemViewModel::make(gated.provider());
    loop.runUntilIdle();
    EXPECT_EQ(gated.calls, 0) << "released before its load began";

    auto model = ItemViewModel::make(gated.provider());
    loop.runUntilIdle();
    std::weak_ptr<ItemViewModel> weak = model;
    model.reset();
    EXPECT_TRUE(weak.expired()) << "a running load holds the view model weakly";
    // Answering after the release checks that the pending load can finish without its model.
    gated.answer(0, {"Late"});
    loop.runUntilIdle();
}

} // namespace
} // namespace secretmenu
