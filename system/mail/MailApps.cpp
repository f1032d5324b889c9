#include "system/mail/MailApps.hpp"

#include "system/foundation/PercentEncoding.hpp"
#include "system/ui/Application.hpp"

#include <cstdlib>
#include <mutex>

namespace sys::mail {
namespace {

std::mutex outboxMutex;
std::optional<std::filesystem::path> outboxFolder;

std::string lowercasedASCII(std::string_view text) {
    std::string lower(text);
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lower;
}

// Appends the decoded, comma-separated addresses; false when one does not read.
bool appendAddresses(std::string_view encoded, std::vector<std::string>& addresses) {
    const std::optional<std::string> decoded = removingPercentEncoding(encoded);
    if (!decoded) {
        return false;
    }
    std::size_t start = 0;
    while (start <= decoded->size()) {
        const std::size_t comma = std::min(decoded->find(',', start), decoded->size());
        std::string_view address = std::string_view(*decoded).substr(start, comma - start);
        while (!address.empty() && address.front() == ' ') {
            address.remove_prefix(1);
        }
        while (!address.empty() && address.back() == ' ') {
            address.remove_suffix(1);
        }
        if (!address.empty()) {
            if (!isMailAddress(address)) {
                return false;
            }
            addresses.emplace_back(address);
        }
        start = comma + 1;
    }
    return true;
}

bool readFields(std::string_view query, MailMessage& message) {
    std::size_t start = 0;
    while (start < query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view field = query.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = field.find('=');
        if (field.empty() || equals == std::string_view::npos) {
            continue;
        }
        const std::optional<std::string> name = removingPercentEncoding(field.substr(0, equals));
        if (!name) {
            return false;
        }
        const std::string key = lowercasedASCII(*name);
        const std::string_view value = field.substr(equals + 1);
        if (key == "to" || key == "cc" || key == "bcc") {
            auto& list = key == "to" ? message.to : key == "cc" ? message.cc : message.bcc;
            if (!appendAddresses(value, list)) {
                return false;
            }
        } else if (key == "subject" || key == "body") {
            std::optional<std::string> text = removingPercentEncoding(value);
            if (!text) {
                return false;
            }
            (key == "subject" ? message.subject : message.body) = std::move(*text);
        }
    }
    return true;
}

} // namespace

std::optional<MailMessage> mailFromURL(const sys::URL& url) {
    const std::string& text = url.absoluteString();
    const std::string scheme = lowercasedASCII(url.scheme().value_or(""));
    MailMessage message;
    std::string_view rest = std::string_view(text).substr(scheme.size() + 1);
    const std::size_t question = rest.find('?');
    const std::string_view head = rest.substr(0, question);
    const std::string_view query =
        question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
    if (scheme == "mailto") {
        if (!appendAddresses(head, message.to)) {
            return std::nullopt;
        }
    } else if (scheme != "googlegmail" || head != "///co") {
        return std::nullopt;
    }
    if (!readFields(query, message)) {
        return std::nullopt;
    }
    return message;
}

void installMailApps(const std::filesystem::path& outbox, MailApps apps) {
    {
        std::lock_guard lock(outboxMutex);
        outboxFolder = outbox;
    }
    const auto open = [outbox](const sys::URL& url) {
        const std::optional<MailMessage> message = mailFromURL(url);
        if (!message) {
            return false;
        }
        try {
            writeToOutbox(outbox, *message);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    auto& application = sys::ui::Application::shared();
    application.setSchemeHandler("mailto", open);
    if (apps.gmail) {
        application.setSchemeHandler("googlegmail", open);
    } else {
        application.removeSchemeHandler("googlegmail");
    }
}

std::optional<std::filesystem::path> installedOutbox() {
    std::lock_guard lock(outboxMutex);
    return outboxFolder;
}

void installMailAppsFromEnvironment() {
    const char* folder = std::getenv("VELMORA_MAIL_OUTBOX");
    if (folder != nullptr && *folder != '\0') {
        installMailApps(folder, MailApps{true});
    }
}

} // namespace sys::mail
