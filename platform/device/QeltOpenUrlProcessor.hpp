// The Qelt kit's open-URL processor chain: URLs the app is asked to open go to a chain of
// processors, each deciding from the URL's parts whether it handles it. Code that opens such a
// URL can park a completion block under a fresh identifier carried in the URL's query
// ("qelt_openurl_action_key"); the processor that handles the URL gets the block back, and a
// URL that no processor wants reports "missed" to it.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/Application.hpp"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qelt {

inline constexpr const char* openURLActionKey = "qelt_openurl_action_key";

// A parked block: the result text and an optional value.
using ActionBlock =
    std::function<void(const std::string& result, const std::optional<std::any>& value)>;
using OpenURLOptions = sys::ui::OpenURLOptions;
using QueryParameters = std::map<std::string, std::string>;

class IQeltOpenUrlProcessor {
public:
    virtual ~IQeltOpenUrlProcessor() = default;
    virtual bool shouldOpenURL(const sys::URL& url, const OpenURLOptions& options) = 0;
    virtual void openURL(const sys::URL& url, const OpenURLOptions& options) = 0;
};

// The chain: asked and opened from the last processor added to the first.
class QeltOpenUrlProcessor : public IQeltOpenUrlProcessor {
public:
    using Processor = std::shared_ptr<IQeltOpenUrlProcessor>;

    explicit QeltOpenUrlProcessor(std::vector<Processor> processors = {});
    const std::vector<Processor>& processors() const { return processors_; }
    void addProcessor(const Processor& processor);
    // Removes every entry of the processor.
    void removeProcessor(const Processor& processor);

    // True as soon as one processor answers true.
    bool shouldOpenURL(const sys::URL& url, const OpenURLOptions& options) override;
    // Every processor that accepts the URL opens it.
    void openURL(const sys::URL& url, const OpenURLOptions& options) override;

private:
    std::vector<Processor> processors_;
};

// The base of concrete processors: splits the URL and hands the parked block to the processor.
class QeltOpenUrlProcessorBase : public IQeltOpenUrlProcessor {
public:
    bool shouldOpenURL(const sys::URL& url, const OpenURLOptions& options) override;
    void openURL(const sys::URL& url, const OpenURLOptions& options) override;

    // False in the base class.
    virtual bool shouldOpenURL(const sys::URL& url, const OpenURLOptions& options,
                               const std::string& scheme, const std::string& host,
                               const std::string& path, const std::string& extension,
                               const QueryParameters& queryParameters);
    // Takes the parked block out of the store: an accepted URL reaches the action-block form
    // without the action key; a declined one tells the block "missed".
    virtual void openURL(const sys::URL& url, const OpenURLOptions& options,
                         const std::string& scheme, const std::string& host,
                         const std::string& path, const std::string& extension,
                         const QueryParameters& queryParameters);
    // Nothing in the base class.
    virtual void openURL(const sys::URL& url, const OpenURLOptions& options,
                         const std::string& scheme, const std::string& host,
                         const std::string& path, const std::string& extension,
                         const QueryParameters& queryParameters, const ActionBlock& actionBlock);
};

// The process-wide store of parked blocks. Writers replace the map as a whole under a lock;
// readers see the old or the new map.
class QeltCompletionHandler {
public:
    static QeltCompletionHandler& sharedInstance();

    ActionBlock objectForKey(const std::string& key) const;
    void setObject(ActionBlock block, const std::string& key);
    void removeObjectForKey(const std::string& key);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const std::map<std::string, ActionBlock>> dictionary_ =
        std::make_shared<const std::map<std::string, ActionBlock>>();
};

// Opens the URL through the application; with a parked block, the block is stored under a fresh
// identifier that joins the URL's query under the action key. A URL the application cannot
// open opens nothing and calls nothing.
void qeltOpenURL(sys::ui::Application& application, const sys::URL& url,
                 const OpenURLOptions& options, std::function<void(bool)> completionHandler,
                 ActionBlock customCompletionHandler);

} // namespace qelt
