// Test support: a mail file of the outbox as Python's `email` package reads it with its strict
// policy (any defect fails the read), so that tests check the files against an outside reader.
#pragma once

#include "system/foundation/Data.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sys::mail::testing {

struct ParsedAttachment {
    std::string fileName;
    std::string contentType;
    sys::Data data;
};

struct ParsedMail {
    // Decoded header values by name ("To", "Subject", ...); absent headers are missing.
    std::map<std::string, std::string> headers;
    // The text part, decoded, with LF line ends.
    std::string body;
    std::vector<ParsedAttachment> attachments;
};

// Throws std::runtime_error with Python's message when the file does not read.
ParsedMail parseWithPython(const std::filesystem::path& file);

// The mail files of the outbox, oldest name first; temporary files are not among them.
std::vector<std::filesystem::path> outboxFiles(const std::filesystem::path& outbox);

} // namespace sys::mail::testing
