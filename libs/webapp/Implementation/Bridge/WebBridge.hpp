// The script bridge as the host's parts see it: a value of four operations, callable from any
// thread. Native code exposes functions the web app calls by name, and calls the web app's
// functions with a callback for the answer.
#pragma once

#include "libs/foundation/AnyEncodable.hpp"
#include "libs/webapp/Implementation/Bridge/WebOutput.hpp"
#include "libs/webapp/Interface/AnyWireletFunction.hpp"
#include "system/foundation/URL.hpp"
#include "system/runtime/Task.hpp"

#include <functional>
#include <memory>
#include <string>

namespace wirelet {

struct WebBridge {
    // Any thread; runs once per answer.
    using Callback = std::function<void(const WebOutput&)>;

    // Makes a new web-app view controller, attaches the handlers and asks for the entry page;
    // returns once the load is asked for.
    std::function<sys::Task<void>(sys::URL entryPage)> start;
    // Sends the call and returns; the callback runs when the web app answers.
    std::function<sys::Task<void>(std::string functionName, tamblin::AnyEncodable input,
                                  Callback callback)>
        executeWebFunction;
    std::function<sys::Task<void>(std::string exposedName,
                                  std::shared_ptr<const AnyWireletFunction> function)>
        exposeNativeFunction;
    // Removes the functions "<moduleName>.*".
    std::function<sys::Task<void>(std::string moduleName)> removeNativeModule;
};

} // namespace wirelet
