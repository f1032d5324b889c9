/*
 * Ties the bridge operations and the two message handlers to one shared pair of registries. A call
 * from the page becomes a task on the global queue that looks up the function, runs it and returns
 * to the main thread to evaluate the answer script. A call to the page registers its callback
 * under a new UUID and evaluates the call script; the page's answer later finds the callback by
 * that id. `start` has to come before a call to the page, which is fatal without a view
 * controller, while functions can be exposed and removed at any time.
 */
#include "libs/webapp/Implementation/Bridge/WebBridgeLive.hpp"

#include "libs/webapp/Implementation/Bridge/BridgeScripts.hpp"
#include "libs/webapp/Implementation/Bridge/CallbackRegistry.hpp"
#include "libs/webapp/Implementation/Bridge/ExposedFunctionRegistry.hpp"
#include "libs/webapp/Implementation/Bridge/NativeFunctionExecution.hpp"
#include "libs/webapp/Implementation/Events/InfoDebugEvent.hpp"
#include "libs/webapp/Implementation/Events/LurkwellEvent.hpp"
#include "libs/webapp/Implementation/View/WireletViewController.hpp"
#include "system/foundation/JSONEncoder.hpp"
#include "system/foundation/UUID.hpp"
#include "system/runtime/Fatal.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/runtime/ThreadPool.hpp"
#include "system/web/UserContentController.hpp"

namespace wirelet {
namespace {

using Plain = LurkwellEvent::Plain;

// Shared by the bridge's closures, both handlers and the tasks they spawn, so it lives until the
// last of them is gone. A second start makes new handlers over the same registries, and functions
// exposed earlier stay callable.
struct Registries {
    ExposedFunctionRegistry functions;
    CallbackRegistry callbacks;
};

// Main thread: evaluates the script and reports a failed evaluation.
void evaluate(sys::web::WebView& webView, std::string script, lurkwell::Lurkwell lurkwell) {
    // The completion may run after this function returns, so it holds its own copies of the script
    // and the reporter.
    webView.evaluateJavaScript(script, [script, lurkwell](const sys::web::ScriptResult& result) {
        if (const auto* error = std::get_if<sys::web::ScriptError>(&result)) {
            trackAssertionFailure(lurkwell,
                                  LurkwellEvent::JavaScriptEvaluationError{script, error->message});
        }
    });
}

// The text member `key` of a message body, or none.
const std::string* textMember(const sys::web::ScriptValue& body, const std::string& key) {
    // The result points into `body` and lasts only as long as it does; callers copy the text
    // before handing it to a task. A body that is no map, a missing key and a member of another
    // type all give null.
    const auto* map = body.get<sys::web::ScriptValue::Map>();
    if (!map) {
        return nullptr;
    }
    const auto found = map->find(key);
    return found == map->end() ? nullptr : found->second.get<std::string>();
}

// Takes its arguments by value, as the task runs on after the handler has returned. The web view
// stays weak, so a slow function does not keep a closed screen alive.
sys::Task<void> answerWebCall(std::shared_ptr<Registries> registries,
                              std::weak_ptr<sys::web::WebView> webView, std::string functionName,
                              std::string webInput, std::string webCallbackId,
                              lurkwell::Lurkwell lurkwell) {
    track(lurkwell, InfoDebugEvent::ExposedFunctionCalled{functionName});
    const auto function = co_await registries->functions.function(functionName);
    if (!function) {
        trackAssertionFailure(lurkwell, LurkwellEvent::WebAppCalledMissingFunction{functionName});
        co_return;
    }
    // Failures of the function are already an error envelope here; the try below is for encoding
    // alone.
    const auto output = co_await executeNativeFunction(function, std::move(webInput), lurkwell);
    std::string outputJSON;
    try {
        outputJSON = sys::JSONEncoder().encodeToString(output);
    } catch (const std::exception&) {
        trackAssertionFailure(lurkwell, Plain::iosOutputEncodingFailed);
        co_return;
    }
    // The view is locked only after the switch to the main thread, where it is also used. If it
    // went away while the function ran, the answer is dropped.
    co_await sys::resumeOn(sys::mainLoop());
    if (const auto view = webView.lock()) {
        evaluate(*view, nativeResponseScript(webCallbackId, outputJSON), lurkwell);
    }
}

sys::Task<void> deliverAnswer(std::shared_ptr<Registries> registries, std::string callbackId,
                              WebOutput output, lurkwell::Lurkwell lurkwell) {
    const auto callback = co_await registries->callbacks.callback(callbackId);
    if (!callback) {
        trackAssertionFailure(lurkwell,
                              LurkwellEvent::WebAppRespondedToMissingCallbackId{callbackId});
        co_return;
    }
    track(lurkwell, InfoDebugEvent::WebFunctionResponded{callbackId});
    (*callback)(output);
    // Once this is done, another answer with this id is reported as a missing callback.
    co_await registries->callbacks.removeCallback(callbackId);
}

// Both handlers answer only the app's own pages and keep the web view weakly: the web view's
// configuration keeps the handlers.
class AppPageMessageHandler : public sys::web::ScriptMessageHandler {
public:
    AppPageMessageHandler(std::shared_ptr<Registries> registries,
                          std::weak_ptr<WireletViewController> viewController,
                          lurkwell::Lurkwell lurkwell)
        : registries_(std::move(registries))
        , lurkwell_(std::move(lurkwell))
        , viewController_(std::move(viewController)) {}

    // Final, so a derived handler gets a message only after the page check. The locked pointer
    // keeps the view controller alive through receive, and a controller that is gone is reported
    // like a foreign page.
    void didReceiveScriptMessage(sys::web::UserContentController&,
                                 const sys::web::ScriptMessage& message) final {
        const auto viewController = viewController_.lock();
        if (!viewController || !viewController->isInsideWebApp(message.pageURL)) {
            trackAssertionFailure(lurkwell_, Plain::messageFromForeignPage);
            return;
        }
        receive(*viewController, message.body);
    }

protected:
    // A message of one of the app's pages, while its view controller is there.
    virtual void receive(WireletViewController& viewController,
                         const sys::web::ScriptValue& body) = 0;

    std::shared_ptr<Registries> registries_;
    lurkwell::Lurkwell lurkwell_;

private:
    std::weak_ptr<WireletViewController> viewController_;
};

class NativeFunctionExecutionHandler final : public AppPageMessageHandler {
public:
    using AppPageMessageHandler::AppPageMessageHandler;

private:
    void receive(WireletViewController& viewController,
                 const sys::web::ScriptValue& body) override {
        const auto* name = textMember(body, "functionName");
        const auto* input = textMember(body, "webInput");
        const auto* callbackId = textMember(body, "webCallbackId");
        // All three must be text, so `webInput` is needed even by a function without input, and an
        // input sent as an object instead of JSON text counts as malformed.
        if (!name || !input || !callbackId) {
            trackAssertionFailure(lurkwell_, Plain::malformedWebAppMessageExecutionHandler);
            return;
        }
        // Copies the strings, since the pointers end with the message. Each call is a task of its
        // own, so answers may leave in another order than the calls came; `webCallbackId` pairs
        // them.
        sys::spawn(sys::globalQueue(), answerWebCall(registries_, viewController.webView(), *name,
                                                     *input, *callbackId, lurkwell_));
    }
};

class WebFunctionResponseHandler final : public AppPageMessageHandler {
public:
    using AppPageMessageHandler::AppPageMessageHandler;

private:
    void receive(WireletViewController&, const sys::web::ScriptValue& body) override {
        const auto* outputText = textMember(body, "webOutput");
        const auto* callbackId = textMember(body, "nativeCallbackId");
        // Stays empty both for a missing member and for text that does not decode, so one report
        // covers both.
        std::optional<WebOutput> output;
        if (outputText && callbackId) {
            try {
                output = sys::JSONDecoder().decode<WebOutput>(*outputText);
            } catch (const sys::DecodingError&) {
            }
        }
        if (!output) {
            trackAssertionFailure(lurkwell_, Plain::malformedWebAppMessageResponseHandler);
            return;
        }
        sys::spawn(sys::globalQueue(),
                   deliverAnswer(registries_, *callbackId, std::move(*output), lurkwell_));
    }
};

sys::Task<void> startBridge(std::shared_ptr<ViewControllerHolder> holder,
                            std::shared_ptr<Registries> registries, lurkwell::Lurkwell lurkwell,
                            sys::URL entryPage) {
    co_await sys::resumeOn(sys::mainLoop());
    const auto viewController = sys::ui::make<WireletViewController>();
    holder->set(viewController);
    const auto& controller = viewController->webView()->configuration().userContentController;
    // Handlers go in before the page is loaded, so that its first scripts can already post to
    // them.
    controller->add(
        std::make_shared<NativeFunctionExecutionHandler>(registries, viewController, lurkwell),
        "NativeFunctionExecutionHandler");
    controller->add(
        std::make_shared<WebFunctionResponseHandler>(registries, viewController, lurkwell),
        "WebFunctionResponseHandler");
    viewController->loadEntryPage(entryPage);
}

sys::Task<void> callWebFunction(std::shared_ptr<ViewControllerHolder> holder,
                                std::shared_ptr<Registries> registries, lurkwell::Lurkwell lurkwell,
                                std::string name, tamblin::AnyEncodable input,
                                WebBridge::Callback callback) {
    // Null for an empty holder and for a controller of another class. The strong pointer keeps the
    // view controller there across the awaits below.
    const auto viewController = std::dynamic_pointer_cast<WireletViewController>(holder->value());
    if (!viewController) {
        trackAssertionFailure(lurkwell, Plain::missingWireletVC);
        sys::fatal("Call wirelet start method before start executing web functions");
    }
    const std::string callbackId = sys::UUID().uuidString();
    track(lurkwell, InfoDebugEvent::WebFunctionCalled{name, callbackId});
    // The input is encoded before the callback is registered, so a call that cannot go out
    // leaves nothing pending.
    std::string inputJSON;
    try {
        inputJSON = sys::JSONEncoder().encodeToString(input);
    } catch (const std::exception&) {
        trackAssertionFailure(lurkwell, Plain::iosInputEncodingFailed);
        co_return;
    }
    // Registered before the script runs: an answer that came first would find no callback and be
    // reported as missing.
    co_await registries->callbacks.add(std::move(callback), callbackId, lurkwell);
    co_await sys::resumeOn(sys::mainLoop());
    evaluate(*viewController->webView(), nativeCallScript(name, inputJSON, callbackId), lurkwell);
}

sys::Task<void> exposeFunction(std::shared_ptr<Registries> registries, lurkwell::Lurkwell lurkwell,
                               std::string name,
                               std::shared_ptr<const AnyWireletFunction> function) {
    co_await registries->functions.add(std::move(function), std::move(name), std::move(lurkwell));
}

sys::Task<void> removeModule(std::shared_ptr<Registries> registries, std::string moduleName) {
    co_await registries->functions.removeFunctions(std::move(moduleName));
}

} // namespace

WebBridge liveWebBridge(std::shared_ptr<ViewControllerHolder> holder, lurkwell::Lurkwell lurkwell) {
    // One pair for all four operations: what exposeNativeFunction adds must be what the handlers
    // made by `start` look up.
    auto registries = std::make_shared<Registries>();
    // Filled by position, in the order of WebBridge's members. The lambdas are plain functions
    // that hand copies of their captures to the coroutines, so a started task does not depend on
    // the closure still being there.
    return WebBridge{
        [holder, registries, lurkwell](sys::URL entryPage) {
            return startBridge(holder, registries, lurkwell, std::move(entryPage));
        },
        [holder, registries, lurkwell](std::string name, tamblin::AnyEncodable input,
                                       WebBridge::Callback callback) {
            return callWebFunction(holder, registries, lurkwell, std::move(name), std::move(input),
                                   std::move(callback));
        },
        [registries, lurkwell](std::string name,
                               std::shared_ptr<const AnyWireletFunction> function) {
            return exposeFunction(registries, lurkwell, std::move(name), std::move(function));
        },
        [registries](std::string moduleName) {
            return removeModule(registries, std::move(moduleName));
        },
    };
}

} // namespace wirelet
