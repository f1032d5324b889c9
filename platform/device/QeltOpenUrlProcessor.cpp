/*
 * Passes URLs through a chain of processors and gives parked completion blocks back on the way.
 * qeltOpenURL puts a block in the process-wide store under a new UUID and adds that UUID to the
 * query of the URL it opens. When such a URL arrives, the base processor splits it and calls its
 * overloads step by step: URL and options, then the parts, then the parts with the block found by
 * UUID. Each step is virtual, so a subclass can step in at the level it needs.
 */
#include "platform/device/QeltOpenUrlProcessor.hpp"

#include "system/foundation/URLComponents.hpp"
#include "system/foundation/UUID.hpp"

#include <algorithm>
#include <atomic>

namespace qelt {
namespace {

QueryParameters queryParameters(const sys::URL& url) {
    QueryParameters parameters;
    if (auto items = sys::URLComponents(url).queryItems()) {
        for (const auto& item : *items) {
            // emplace keeps the first value of a repeated name, so "a=1&a=2" gives a = "1"; an
            // item without a value is stored as empty text.
            parameters.emplace(item.name, item.value.value_or(""));
        }
    }
    return parameters;
}

std::string extensionOf(const sys::URL& url) {
    const std::string last = url.lastPathComponent();
    const auto dot = last.rfind('.');
    // "a.tar.gz" gives "gz". A leading dot does not start an extension, so ".profile" gives empty
    // text, as does a name without a dot.
    return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

} // namespace

QeltOpenUrlProcessor::QeltOpenUrlProcessor(std::vector<Processor> processors)
    : processors_(std::move(processors)) {}

void QeltOpenUrlProcessor::addProcessor(const Processor& processor) {
    auto list = processors_;
    list.push_back(processor);
    processors_ = std::move(list);
}

void QeltOpenUrlProcessor::removeProcessor(const Processor& processor) {
    auto list = processors_;
    // Shared pointers compare by address, so an equal-looking but separate processor stays in the
    // list.
    std::erase(list, processor);
    processors_ = std::move(list);
}

bool QeltOpenUrlProcessor::shouldOpenURL(const sys::URL& url, const OpenURLOptions& options) {
    // The walk uses a copy, so a processor that adds or removes entries while it is asked cannot
    // invalidate the iterators or end the life of one in use.
    const auto list = processors_;
    return std::any_of(list.rbegin(), list.rend(), [&](const Processor& processor) {
        return processor->shouldOpenURL(url, options);
    });
}

void QeltOpenUrlProcessor::openURL(const sys::URL& url, const OpenURLOptions& options) {
    const auto list = processors_;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // There is no stop after a match. If several processors with the base behaviour accept a
        // URL with an action key, the first in this order takes the block and the later ones get
        // an empty one.
        if ((*it)->shouldOpenURL(url, options)) {
            (*it)->openURL(url, options);
        }
    }
}

bool QeltOpenUrlProcessorBase::shouldOpenURL(const sys::URL& url, const OpenURLOptions& options) {
    return shouldOpenURL(url, options, url.scheme().value_or(""), url.host().value_or(""),
                         url.path(), extensionOf(url), queryParameters(url));
}

void QeltOpenUrlProcessorBase::openURL(const sys::URL& url, const OpenURLOptions& options) {
    openURL(url, options, url.scheme().value_or(""), url.host().value_or(""), url.path(),
            extensionOf(url), queryParameters(url));
}

bool QeltOpenUrlProcessorBase::shouldOpenURL(const sys::URL&, const OpenURLOptions&,
                                             const std::string&, const std::string&,
                                             const std::string&, const std::string&,
                                             const QueryParameters&) {
    return false;
}

void QeltOpenUrlProcessorBase::openURL(const sys::URL& url, const OpenURLOptions& options,
                                       const std::string& scheme, const std::string& host,
                                       const std::string& path, const std::string& extension,
                                       const QueryParameters& parameters) {
    const auto action = parameters.find(openURLActionKey);
    if (action == parameters.end()) {
        if (shouldOpenURL(url, options)) {
            openURL(url, options, scheme, host, path, extension, parameters, {});
        }
        return;
    }
    auto& store = QeltCompletionHandler::sharedInstance();
    const ActionBlock block = store.objectForKey(action->second);
    // Removed before the decision, so the entry is gone whether the URL is accepted or declined.
    // An unknown key has given an empty block by now.
    store.removeObjectForKey(action->second);
    // This goes back through the URL itself, so the decision still sees the action key among the
    // parameters; only the opening below gets them without it.
    if (shouldOpenURL(url, options)) {
        QueryParameters withoutKey = parameters;
        withoutKey.erase(openURLActionKey);
        openURL(url, options, scheme, host, path, extension, withoutKey, block);
    } else if (block) {
        // Calling an empty std::function throws, hence the test of the block first.
        block("missed", std::nullopt);
    }
}

void QeltOpenUrlProcessorBase::openURL(const sys::URL&, const OpenURLOptions&, const std::string&,
                                       const std::string&, const std::string&, const std::string&,
                                       const QueryParameters&, const ActionBlock&) {}

QeltCompletionHandler& QeltCompletionHandler::sharedInstance() {
    static QeltCompletionHandler store;
    return store;
}

ActionBlock QeltCompletionHandler::objectForKey(const std::string& key) const {
    // The loaded pointer keeps this map alive during the search, even if a writer publishes a new
    // one meanwhile.
    const auto map = std::atomic_load(&dictionary_);
    const auto found = map->find(key);
    return found != map->end() ? found->second : ActionBlock{};
}

void QeltCompletionHandler::setObject(ActionBlock block, const std::string& key) {
    // Serialises writers: two that copied the same map would otherwise each publish it without the
    // other's change.
    const std::lock_guard lock(mutex_);
    auto copy =
        std::make_shared<std::map<std::string, ActionBlock>>(*std::atomic_load(&dictionary_));
    (*copy)[key] = std::move(block);
    // Published only once the edit is done, so no reader meets a map that is being changed.
    std::atomic_store(&dictionary_,
                      std::shared_ptr<const std::map<std::string, ActionBlock>>(copy));
}

void QeltCompletionHandler::removeObjectForKey(const std::string& key) {
    const std::lock_guard lock(mutex_);
    auto copy =
        std::make_shared<std::map<std::string, ActionBlock>>(*std::atomic_load(&dictionary_));
    copy->erase(key);
    std::atomic_store(&dictionary_,
                      std::shared_ptr<const std::map<std::string, ActionBlock>>(copy));
}

void qeltOpenURL(sys::ui::Application& application, const sys::URL& url,
                 const OpenURLOptions& options, std::function<void(bool)> completionHandler,
                 ActionBlock customCompletionHandler) {
    sys::URL target = url;
    if (customCompletionHandler) {
        const std::string identifier = sys::UUID().uuidString();
        QeltCompletionHandler::sharedInstance().setObject(std::move(customCompletionHandler),
                                                          identifier);
        sys::URLComponents components(url);
        auto items = components.queryItems().value_or(std::vector<sys::URLQueryItem>{});
        items.push_back({openURLActionKey, identifier});
        // Until a rebuilt URL exists the target is still the caller's, so a failure here opens the
        // plain URL.
        try {
            components.setQueryItems(items);
            if (auto rebuilt = components.url()) {
                target = *rebuilt;
            }
        } catch (const std::invalid_argument&) {
        }
    }
    if (application.canOpenURL(target)) {
        application.open(target, options, std::move(completionHandler));
    }
}

} // namespace qelt
