/*
 * Builds the live support client, which opens a prefilled email with an encrypted block, opens the
 * privacy form, or returns the encrypted block alone. The factory resolves the inputs once into a
 * constant context that the client's closures share. An email request goes from cached setup facts
 * to encrypted payload, body, encoded email and email client. When an email or form cannot be
 * opened, the user is shown the address in an alert and the failure is then tracked. The factory
 * also registers secret menu items that call the same client.
 */
#include "libs/support/Implementation/CustomerSupportLive.hpp"

#include "libs/backend/Implementation/SecretMenu/PlainContent.hpp"
#include "libs/foundation/PlatformName.hpp"
#include "libs/support/Implementation/CustomerSupportError.hpp"
#include "libs/support/Implementation/SupportAlertPresenter.hpp"
#include "libs/support/Implementation/SupportPayloads.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Device.hpp"

#include <memory>
#include <source_location>

namespace customersupport {
namespace {

using Kind = CustomerSupport::RequestKind;
using Info = tamblin::JSONValue::Object;

// What the operations hold for the life of the client.
struct SupportContext {
    // Kept whole, including its optional clients; the members below hold the resolved ones, and
    // those are what the operations should use.
    SupportInputs inputs;
    EmailClient emailClient;
    EncryptionClient encryptionClient;
    SupportDevice device;
    tamblin::ReachabilityClient reachability;
    ShowFallbackAlert showFallbackAlert;
    lurkwell::Lurkwell lurkwell; // pulled back under "customer_support"
    SupportApplication application;
    // This and the three texts below are read once, when the client is built, and are empty when
    // the locale or bundle has no value. A later change of locale does not show in the payloads.
    std::string country;
    std::string language;
    std::string bundleName;
    std::string bundleVersion;
};
using Context = std::shared_ptr<const SupportContext>;

// The result refers into the context, so it is valid only while the context lives.
const std::string& addressOf(const SupportContext& context, Kind kind) {
    return kind == Kind::customerSupport ? context.inputs.configuration.supportEmail
                                         : context.inputs.configuration.privacyEmail;
}

// The encrypted block of the request kind (the facts of the cached setup response at hand).
std::string block(const SupportContext& context, const SupportSetupFacts& facts, Kind kind,
                  const std::string& intent) {
    const SupportInputs& inputs = context.inputs;
    // A privacy request carries only the intent and the user identifiers, by name; the app, device
    // and connection details below go into support requests alone.
    if (kind == Kind::privacySupport) {
        PrivacyPayload payload{intent, {}};
        for (const auto& [name, identifier] : inputs.portello._allIDs()) {
            payload.userIDs.emplace(name, identifier.id);
        }
        return context.encryptionClient.encrypt(payload, facts.encryption);
    }
    // The device is read on the main loop. sync waits for the result, so the lambda may borrow the
    // context by reference.
    const auto [systemVersion, model] = sys::mainLoop().sync([&context] {
        return std::pair{context.device.systemVersion(), context.device.modelIdentifier()};
    });
    const SupportPayload payload{UserPayload(facts.backendID, inputs.vesko.keychainId(),
                                             inputs.portello._keychainUserDefaultsID().id,
                                             inputs.vesko.userDefaultsId(),
                                             inputs.vesko.currentSessionId().uuidString(),
                                             context.country, context.language),
                                 AppPayload(inputs.torvID, context.bundleName,
                                            context.bundleVersion, systemVersion, model, intent),
                                 DevicePayload{connectionStatus(context.reachability.state())}};
    return context.encryptionClient.encrypt(payload, facts.encryption);
}

// Without a cached response there is nothing to encrypt with. openEmail turns this exception into
// the fallback alert; encryptedRequestPayload lets it through to its caller.
SupportSetupFacts cachedFacts(const SupportContext& context) {
    if (auto facts = context.inputs.cachedSetupFacts()) {
        return std::move(*facts);
    }
    throw CustomerSupportError::setupResponseIsNil();
}

std::string bodyOf(const SupportContext& context, const CustomerSupport::EmailParameters& request,
                   const std::string& encryptedBlock) {
    const SupportConfiguration& configuration = context.inputs.configuration;
    const std::string hyphens(32, '-');
    // A header in the request replaces the configured one, even when it is empty, while the
    // configured footer stays. The header "Hi" becomes 70 characters: 2, then 2 line breaks, then
    // two rows of 32 hyphens with a line break each.
    const std::string header = request.bodyHeader
                                   ? *request.bodyHeader + "\n\n" + hyphens + "\n" + hyphens + "\n"
                                   : configuration.emailHeaderMessage;
    return header + configuration.emailFooterMessage + "\n\n---AA---\n" + encryptedBlock +
           "\n---EE---\n";
}

struct FailureEvent {
    std::vector<std::string> categories;
    std::string description;
    Info info;
};

// Counts bytes, not characters: "é" in UTF-8 is reported as "2 bytes".
std::string byteCount(std::size_t bytes) {
    return std::to_string(bytes) + " bytes";
}

// Sorts an error into event categories by rethrowing it, so the pointer must not be null. A new
// support error case needs its own branch here, or it is reported as generic.
FailureEvent failureEvent(const std::exception_ptr& error) {
    using Case = CustomerSupportError::Case;
    try {
        std::rethrow_exception(error);
    } catch (const CustomerSupportError& supportError) {
        const std::string description = supportError.errorDescription();
        switch (supportError.kind()) {
        case Case::failedToEncodeEmail:
            // The texts may be the user's words: only their sizes are reported.
            return {
                {"email", "encode"},
                description,
                {{"address", tamblin::JSONValue::string(supportError.address())},
                 {"subject", tamblin::JSONValue::string(byteCount(supportError.subject().size()))},
                 {"body", tamblin::JSONValue::string(byteCount(supportError.body().size()))}}};
        case Case::unsupportedEncryptionAlgorithm:
            return {{"encryption", "unsupported_algorithm"},
                    description,
                    {{"algorithm", tamblin::JSONValue::string(supportError.algorithm())}}};
        case Case::encryptionFailed:
            // The event's description is only the general sentence; the underlying cause is added
            // through this text.
            return {{"encryption", "generic"},
                    description,
                    {{"error", tamblin::JSONValue::string(describeSupportError(error))}}};
        case Case::failedToOpenPrivacyForm:
            return {{"privacy_form", "open"}, description, {}};
        case Case::failedToOpenEmail:
            return {{"email", "open"}, description, {}};
        case Case::setupResponseIsNil:
            return {{"kestrin", "setup_response_is_nil"}, description, {}};
        }
    } catch (...) {
    }
    // Exceptions of other types end up here: the empty handler above swallows them so that their
    // message can be reported as generic.
    return {{"generic"},
            "Unexpected error",
            {{"error", tamblin::JSONValue::string(describeSupportError(error))}}};
}

// Shows the fallback alert with the address, then records the failure.
sys::Task<> fallBack(Context context, std::string address, std::exception_ptr error,
                     std::source_location location = std::source_location::current()) {
    // The event is tracked only after the alert's task has finished.
    co_await context->showFallbackAlert(address);
    FailureEvent event = failureEvent(error);
    // The location is a default argument, evaluated where fallBack is called, so the event points
    // at the operation that failed and not at this function.
    context->lurkwell.track(
        lurkwell::DebugEvent(lurkwell::DebugEvent::Severity::error, std::move(event.categories),
                             std::move(event.description), std::nullopt, std::move(event.info)),
        location.file_name(), location.function_name(), location.line());
}

// The context and request are taken by value, so the coroutine keeps its own copies across each
// co_await.
sys::Task<> openEmail(Context context, CustomerSupport::EmailParameters request) {
    const SupportInputs& inputs = context->inputs;
    // Tracked before anything can fail, so requests that end in the fallback alert are counted
    // too.
    inputs.vesko._trackUserAction(
        "customer_support_invoked",
        {{"customer_support_intent", tamblin::JSONValue::string(request.intent)},
         {"customer_support_type",
          tamblin::JSONValue::string(std::string(text(request.requestKind)))}});
    // Found outside the try block because the fallback needs the address as well.
    const std::string address = addressOf(*context, request.requestKind);
    // C++ does not allow co_await inside a catch handler, so the exception is stored there and the
    // fallback awaited afterwards.
    std::exception_ptr failure;
    try {
        const SupportSetupFacts facts = cachedFacts(*context);
        const std::string encryptedBlock =
            block(*context, facts, request.requestKind, request.intent);
        // Used only when the request has no subject of its own; an empty subject counts as one.
        const std::string& defaultSubject = request.requestKind == Kind::customerSupport
                                                ? inputs.configuration.supportSubject
                                                : inputs.configuration.privacySubject;
        const Email email = encodedEmail(address, request.subject.value_or(defaultSubject),
                                         bodyOf(*context, request, encryptedBlock));
        // Awaited inside the try block, so a failure to open takes the same path as a missing
        // setup response or a failed encryption.
        co_await context->emailClient.openEmail(email, context->application);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await fallBack(context, address, failure);
    }
}

sys::Task<> openPrivacyForm(Context context, sys::URL form) {
    // The application is asked and opened from the main loop, whatever thread the caller was on.
    co_await sys::resumeOn(sys::mainLoop());
    // open is not tried when canOpenURL refuses; either refusal leads to the fallback with the
    // privacy address.
    const bool opened =
        context->application.canOpenURL(form) && co_await context->application.open(form);
    if (!opened) {
        co_await fallBack(context, context->inputs.configuration.privacyEmail,
                          std::make_exception_ptr(CustomerSupportError::failedToOpenPrivacyForm()));
    }
}

// There is no catch here, so errors reach the caller and neither an alert nor an event follows.
sys::Task<std::string> encryptedRequestPayload(Context context, Kind kind, std::string intent) {
    co_return block(*context, cachedFacts(*context), kind, intent);
}

// The application is referred to and not owned, so it must still exist when this task runs.
sys::Task<> showAlert(std::reference_wrapper<sys::ui::Application> application,
                      SupportConfiguration::Alert texts, std::string address) {
    co_await sys::resumeOn(sys::mainLoop());
    // This function drops its reference to the presenter as soon as show() returns.
    std::make_shared<SupportAlertPresenter>(std::move(address), std::move(texts), application.get())
        ->show();
}

// Fits a task without a result to the type a menu action returns; no value means no alert from the
// menu.
sys::Task<std::optional<secretmenu::SecretMenuAlert>> noAlert(sys::Task<> work) {
    co_await std::move(work);
    co_return std::nullopt;
}

std::vector<secretmenu::SecretMenuItem> menuItems(const CustomerSupport& client,
                                                  const SupportConfiguration& configuration) {
    using secretmenu::SecretMenuItem;
    // The client is captured by copy because the items are used after this function has returned.
    const auto email = [client](Kind kind) {
        // With neither subject nor body header given, the configured ones apply.
        return client.openEmail({"secret_menu", kind, std::nullopt, std::nullopt});
    };
    return {
        SecretMenuItem::Action{kestrin::plainContent("Email Our Customer Support", "💌"), true,
                               [email] { return noAlert(email(Kind::customerSupport)); }},
        SecretMenuItem::Action{kestrin::plainContent("Send a Privacy Request", "💌"), true,
                               [client, email, method = configuration.privacyRequestMethod] {
                                   // Asked each time the action runs, so the choice between form
                                   // and email follows the configuration at that moment.
                                   const PrivacyRequestMethod chosen = method();
                                   if (const auto* form = std::get_if<RemoteForm>(&chosen)) {
                                       return noAlert(client.openPrivacyForm(form->url));
                                   }
                                   return noAlert(email(Kind::privacySupport));
                               }},
    };
}

std::string textOr(const std::optional<std::string>& text) {
    return text.value_or("");
}

// "CFBundleName" when it is text; else the empty text.
std::string bundleName(const qbundle::QBundle& bundle) {
    const auto& info = bundle.infoDictionary();
    const auto found = info.find("CFBundleName");
    // The end check must come first, since found may be read only when the key exists.
    return found != info.end() && found->second.is_string() ? found->second.get<std::string>() : "";
}

} // namespace

// Holds functions instead of values, so the device is asked at each call, which block makes on the
// main loop.
SupportDevice SupportDevice::current() {
    return SupportDevice{[] { return sys::ui::Device::current().systemVersion(); },
                         [] { return tamblin::modelIdentifier(); }};
}

CustomerSupport makeLiveCustomerSupport(SupportInputs inputs) {
    const sys::Locale locale = inputs.locale.value_or(sys::Locale::current());
    // Copied out so that the default alert closure holds just these texts and the application
    // reference, not all the inputs.
    const SupportConfiguration::Alert alertTexts = inputs.configuration.fallbackAlert;
    const std::reference_wrapper<sys::ui::Application> application = inputs.application;
    // The values must follow the member order of SupportContext. The inputs are copied and not
    // moved, because the values after them and the menu registration below still read from them.
    // value_or evaluates its argument in any case, so the live clients are made even when the
    // inputs bring their own.
    SupportContext context{
        inputs,
        inputs.emailClient.value_or(EmailClient::live()),
        inputs.encryptionClient.value_or(EncryptionClient::live()),
        inputs.device.value_or(SupportDevice::current()),
        inputs.reachability.value_or(tamblin::ReachabilityClient::live()),
        inputs.showFallbackAlert.value_or([application, alertTexts](std::string address) {
            return showAlert(application, alertTexts, std::move(address));
        }),
        inputs.lurkwell.pullback(std::vector<std::string>{"customer_support"}),
        SupportApplication::live(inputs.application),
        textOr(locale.regionCode()),
        textOr(locale.languageCode()),
        bundleName(inputs.bundle),
        textOr(inputs.bundle.build()),
    };
    // Constant from here on: the three closures share this one context, and it lives until the
    // last copy of them is gone.
    const Context shared = std::make_shared<const SupportContext>(std::move(context));
    CustomerSupport client(
        [shared](CustomerSupport::EmailParameters request) {
            return openEmail(shared, std::move(request));
        },
        [shared](sys::URL form) { return openPrivacyForm(shared, std::move(form)); },
        [shared](Kind kind, std::string intent) {
            return encryptedRequestPayload(shared, kind, std::move(intent));
        });
    // The menu's closure holds a copy of the client, and with it the shared context, for as long
    // as the registration keeps the closure. The items are built anew at each call.
    inputs.secretMenu.registerItems(secretmenu::AccessLevel::regular,
                                    [client, configuration = inputs.configuration] {
                                        return menuItems(client, configuration);
                                    });
    return client;
}

} // namespace customersupport
