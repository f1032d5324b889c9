#include "system/mail/MailMessage.hpp"

#include "system/foundation/Base64.hpp"
#include "system/foundation/Hex.hpp"
#include "system/foundation/PercentEncoding.hpp"
#include "system/foundation/UUID.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace sys::mail {
namespace {

constexpr const char* crlf = "\r\n";
constexpr std::size_t quotedPrintableLine = 76;
constexpr std::size_t base64Line = 76;
constexpr std::size_t encodedWordBytes = 45; // 60 base64 characters per encoded word

// The addresses of a header, folded onto continuation lines so that no line gets long.
std::string joined(std::string_view name, const std::vector<std::string>& addresses) {
    std::string text = std::string(name) + ": ";
    std::size_t lineStart = 0;
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        const std::string& address = addresses[index];
        if (!isMailAddress(address)) {
            throw std::invalid_argument("A mail address holds characters a header may not");
        }
        if (index > 0) {
            text += ',';
            if (text.size() - lineStart + address.size() > 76) {
                text += "\r\n";
                lineStart = text.size() - 1;
            }
            text += ' ';
        }
        text += address;
    }
    return text + crlf;
}

bool isPlainHeaderText(const std::string& text) {
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte > 0x7e) {
            return false;
        }
    }
    return text.size() <= 900 && text.find("=?") == std::string::npos;
}

// RFC 2047 base64 encoded words, each on its own folded line; the text is cut between UTF-8
// characters only.
std::string encodedWords(const std::string& text) {
    std::string header;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + encodedWordBytes);
        while (end < text.size() && end > at &&
               (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) {
            --end;
        }
        if (end == at) {
            end = std::min(text.size(), at + encodedWordBytes);
        }
        const sys::Data chunk(text.begin() + static_cast<long>(at),
                              text.begin() + static_cast<long>(end));
        header += (header.empty() ? "" : "\r\n ") + std::string("=?utf-8?b?") +
                  base64EncodedString(chunk) + "?=";
        at = end;
    }
    return header;
}

std::string subjectHeader(const std::string& subject) {
    return isPlainHeaderText(subject) ? subject : encodedWords(subject);
}

// The text with every line end (LF, CR or CRLF) made CRLF.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result(1);
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character == '\r' || character == '\n') {
            if (character == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
            result.emplace_back();
        } else {
            result.back() += character;
        }
    }
    return result;
}

std::string quotedPrintable(const std::string& text) {
    std::string encoded;
    bool first = true;
    for (const std::string& line : lines(text)) {
        if (!first) {
            encoded += crlf;
        }
        first = false;
        std::size_t column = 0;
        for (std::size_t index = 0; index < line.size(); ++index) {
            const auto byte = static_cast<unsigned char>(line[index]);
            const bool last = index + 1 == line.size();
            const bool literal = (byte >= 33 && byte <= 126 && byte != '=') ||
                                 ((byte == ' ' || byte == '\t') && !last);
            std::string piece(1, static_cast<char>(byte));
            if (!literal) {
                piece = "=";
                sys::appendHexByte(piece, byte, sys::HexLetters::upper);
            }
            if (column + piece.size() > quotedPrintableLine - 1) {
                encoded += "=\r\n";
                column = 0;
            }
            encoded += piece;
            column += piece.size();
        }
    }
    return encoded;
}

std::string base64Lines(const sys::Data& data) {
    const std::string text = base64EncodedString(data);
    std::string wrapped;
    for (std::size_t at = 0; at < text.size(); at += base64Line) {
        wrapped += text.substr(at, base64Line) + crlf;
    }
    return wrapped;
}

std::string rfc5322Date(sys::Date date) {
    const std::time_t seconds = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 64> buffer{};
    std::strftime(buffer.data(), buffer.size(), "%a, %d %b %Y %H:%M:%S +0000", &utc);
    return buffer.data();
}

// A header parameter value: a quoted string for plain ASCII, else RFC 2231's UTF-8 form.
std::string fileNameParameter(const std::string& name) {
    bool plain = true;
    for (const char character : name) {
        const auto byte = static_cast<unsigned char>(character);
        plain = plain && byte >= 0x20 && byte < 0x7f && character != '"' && character != '\\';
    }
    if (plain) {
        return "filename=\"" + name + "\"";
    }
    return "filename*=utf-8''" +
           sys::addingPercentEncoding(name, sys::URLCharacterSet::urlUnreservedAllowed);
}

} // namespace

bool isMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    for (const char character : address) {
        const auto byte = static_cast<unsigned char>(character);
        if (byte <= 0x20 || byte == 0x7f || character == ',' || character == '<' ||
            character == '>' || character == '"' || character == '(' || character == ')' ||
            character == ';' || character == ':' || character == '\\' || character == '[' ||
            character == ']') {
            return false;
        }
    }
    return true;
}

std::string rfc5322Text(const MailMessage& message, sys::Date date, const std::string& messageID) {
    std::string text = "From: Velmora User <user@velmora.invalid>\r\n";
    if (!message.to.empty()) {
        text += joined("To", message.to);
    }
    if (!message.cc.empty()) {
        text += joined("Cc", message.cc);
    }
    if (!message.bcc.empty()) {
        text += joined("Bcc", message.bcc);
    }
    text += "Subject: " + subjectHeader(message.subject) + crlf;
    text += "Date: " + rfc5322Date(date) + crlf;
    text += "Message-ID: <" + messageID + "@velmora.invalid>\r\n";
    text += "MIME-Version: 1.0\r\n";
    // The body's text as it stands: a line end before a boundary belongs to the boundary.
    const std::string textPart = "Content-Type: text/plain; charset=utf-8\r\n"
                                 "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                                 quotedPrintable(message.body);
    if (message.attachments.empty()) {
        return text + textPart;
    }
    const std::string boundary = "velmora-" + messageID;
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + crlf + textPart + crlf;
    for (const MailAttachment& attachment : message.attachments) {
        text += "--" + boundary + crlf;
        text += "Content-Type: " + attachment.mimeType + crlf;
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment; " + fileNameParameter(attachment.fileName) +
                "\r\n\r\n";
        text += base64Lines(attachment.data);
    }
    return text + "--" + boundary + "--\r\n";
}

std::filesystem::path writeToOutbox(const std::filesystem::path& outbox,
                                    const MailMessage& message) {
    const std::string id = sys::UUID().uuidString();
    std::filesystem::create_directories(outbox);
    const std::filesystem::path temporary = outbox / ("." + id + ".tmp");
    const std::filesystem::path file = outbox / (id + ".eml");
    {
        std::ofstream output(temporary, std::ios::binary);
        output << rfc5322Text(message, sys::Date::now(), id);
        output.flush();
        if (!output) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            throw std::system_error(errno ? errno : EIO, std::generic_category(),
                                    "The mail could not be written");
        }
    }
    std::filesystem::rename(temporary, file);
    return file;
}

} // namespace sys::mail
