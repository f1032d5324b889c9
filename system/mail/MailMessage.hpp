// A mail as the mail apps keep it in their outbox, and the RFC 5322 file it is written as.
#pragma once

#include "system/foundation/Data.hpp"
#include "system/foundation/Date.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sys::mail {

struct MailAttachment {
    sys::Data data;
    std::string mimeType;
    std::string fileName;
};

struct MailMessage {
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::vector<std::string> bcc;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

// A plain address ("name@host"): one "@" with text on both sides, no blanks, controls or the
// characters that would end or quote it in a header.
bool isMailAddress(std::string_view address);

// The message as RFC 5322 text with CRLF line ends: From, To, Cc, Bcc (when set), Subject
// (RFC 2047 base64 words when it is not plain printable ASCII), Date, Message-ID and
// MIME-Version; the UTF-8 body in quoted-printable, attachments as base64 MIME parts. An address
// that is not a plain address throws std::invalid_argument.
std::string rfc5322Text(const MailMessage& message, sys::Date date, const std::string& messageID);

// Writes the message into `outbox` as one ".eml" file, under a temporary name first and then
// renamed, so a reader never sees half a mail. Returns the file. Throws std::system_error
// when the folder cannot be written.
std::filesystem::path writeToOutbox(const std::filesystem::path& outbox,
                                    const MailMessage& message);

} // namespace sys::mail
