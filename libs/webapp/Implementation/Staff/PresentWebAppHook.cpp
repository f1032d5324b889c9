/*
 * Stores one hook for the whole process behind a mutex.
 */
#include "libs/webapp/Implementation/Staff/PresentWebAppHook.hpp"

#include <mutex>

namespace wirelet {
namespace {

std::mutex hookMutex;
std::function<void()>& hookSlot() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

void setPresentWebAppHook(std::function<void()> hook) {
    const std::scoped_lock lock(hookMutex);
    hookSlot() = std::move(hook);
}

void callPresentWebAppHook() {
    // Copied under the lock and called after its release, so a hook may itself set a new hook
    // without deadlock.
    std::function<void()> hook;
    {
        const std::scoped_lock lock(hookMutex);
        hook = hookSlot();
    }
    if (hook) {
        hook();
    }
}

} // namespace wirelet
