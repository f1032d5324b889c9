// Stands for the mail apps of the device, reached by URL: a "mailto:" link and, when installed,
// the Gmail app's "googlegmail:///co?…" link. Each mail a link opens is written into an outbox
// folder as one RFC 5322 file, where a person or a test can read it.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/mail/MailMessage.hpp"

#include <filesystem>
#include <optional>

namespace sys::mail {

struct MailApps {
    // Whether the Gmail app is installed beside the standard mail app.
    bool gmail = false;
};

// The mail of a "mailto:" (RFC 6068) or "googlegmail:///co" link: recipients ("to", "cc",
// "bcc", comma-separated), "subject" and "body"; other fields are ignored. Percent escapes are
// decoded strictly ("+" stays "+"); nothing when an escape is malformed, a text is not UTF-8, an
// address is not a plain address, or the link is of another kind.
std::optional<MailMessage> mailFromURL(const sys::URL& url);

// Registers the mail apps with the application: their schemes open what `mailFromURL` reads
// into `outbox`; other links of their schemes are not opened. The mail composer writes the mails
// it sends there too.
void installMailApps(const std::filesystem::path& outbox, MailApps apps);

// The outbox the mail apps write into, when they are installed.
std::optional<std::filesystem::path> installedOutbox();

// Installs the mail apps (Gmail included) on the folder named by VELMORA_MAIL_OUTBOX; unset, the
// device has no mail app. For the app's start.
void installMailAppsFromEnvironment();

} // namespace sys::mail
