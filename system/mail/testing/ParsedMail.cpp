/*
 * Runs a mail file through a python3 child process, turns the JSON it prints into a ParsedMail,
 * and lists an outbox's mail files. The file's path goes to the script as an argument, attachment
 * bytes come back as base64 because JSON cannot carry them raw, and output that is not JSON counts
 * as a failed read.
 */
#include "system/mail/testing/ParsedMail.hpp"

#include "system/foundation/Base64.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace sys::mail::testing {
namespace {

// A header that occurs twice keeps its last value, as the dictionary is filled in order, and a
// mail without a plain text part gives an empty body.
constexpr const char* script = R"PY(
import base64, email, json, sys
from email import policy
with open(sys.argv[1], 'rb') as handle:
    message = email.message_from_binary_file(handle, policy=policy.strict)
headers = {name: str(value) for name, value in message.items()}
body = message.get_body(preferencelist=('plain',))
text = body.get_content().replace('\r\n', '\n') if body is not None else ''
attachments = [{'fileName': part.get_filename() or '', 'contentType': part.get_content_type(),
                'data': base64.b64encode(part.get_payload(decode=True)).decode()}
               for part in message.iter_attachments()]
print(json.dumps({'headers': headers, 'body': text, 'attachments': attachments}))
)PY";

// Inside single quotes the shell takes every character literally except the quote itself, so each
// quote closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char character : text) {
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    }
    return result + "'";
}

} // namespace

ParsedMail parseWithPython(const std::filesystem::path& file) {
    // Errors join the output, so a traceback fails to parse as JSON below and ends up in the
    // exception's text.
    const std::string command =
        "python3 -c " + quoted(script) + " " + quoted(file.string()) + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        throw std::runtime_error("python3 could not be started");
    }
    std::string output;
    std::array<char, 4096> buffer{};
    while (const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
        output.append(buffer.data(), read);
    }
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(output);
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error("Python did not read the mail: " + output);
    }
    ParsedMail mail;
    mail.headers = document.at("headers").get<std::map<std::string, std::string>>();
    mail.body = document.at("body").get<std::string>();
    for (const auto& attachment : document.at("attachments")) {
        mail.attachments.push_back(
            {attachment.at("fileName").get<std::string>(),
             attachment.at("contentType").get<std::string>(),
             dataFromBase64(attachment.at("data").get<std::string>()).value()});
    }
    return mail;
}

std::vector<std::filesystem::path> outboxFiles(const std::filesystem::path& outbox) {
    std::vector<std::filesystem::path> files;
    // With an error code, a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(outbox, error)) {
        if (entry.path().extension() == ".eml") {
            files.push_back(entry.path());
        }
    }
    std::ranges::sort(files);
    return files;
}

} // namespace sys::mail::testing
