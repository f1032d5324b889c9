#include "system/foundation/JSONEncoder.hpp"

#include "system/foundation/Hex.hpp"
#include "system/foundation/Unicode.hpp"

#include <charconv>
#include <string_view>

namespace sys {
namespace {

// Whether a byte of a text is written as it stands: printable ASCII other than the quote and the
// backslash. The bytes between two that are not go to the output in one append.
constexpr bool writtenAsIs(unsigned char c) {
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// The escape of an ASCII byte that is not written as it stands.
void writeEscape(unsigned char c, std::string& out) {
    switch (c) {
    case '"':
        out += "\\\"";
        break;
    case '\\':
        out += "\\\\";
        break;
    case '\b':
        out += "\\b";
        break;
    case '\f':
        out += "\\f";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    case '\t':
        out += "\\t";
        break;
    default:
        out += "\\u00";
        appendHexByte(out, c);
    }
}

// Text that is not UTF-8 is written with U+FFFD in place of each ill-formed part, so that what
// is written always reads back. The check runs when the first byte past ASCII is met: most texts
// are ASCII and are read once.
void writeText(std::string_view text, std::string& out) {
    const std::size_t start = out.size();
    out += '"';
    const char* pending = text.data(); // the first byte not written yet
    const char* const end = text.data() + text.size();
    bool checkedUtf8 = false;
    for (const char* at = pending; at != end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (writtenAsIs(c)) {
            continue;
        }
        if (c >= 0x80) {
            if (!checkedUtf8 && !unicode::isValidUtf8(text)) {
                out.resize(start);
                writeText(unicode::replacingInvalidUtf8(text), out);
                return;
            }
            checkedUtf8 = true;
            continue;
        }
        out.append(pending, at);
        writeEscape(c, out);
        pending = at + 1;
    }
    out.append(pending, end);
    out += '"';
}

template <class Number>
void writeNumber(Number value, std::string& out) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void writeNode(const JSONNode& node, std::string& out) {
    switch (node.type()) {
    case JSONNode::value_t::null:
    case JSONNode::value_t::discarded:
    case JSONNode::value_t::binary:
        out += "null";
        break;
    case JSONNode::value_t::boolean:
        out += node.get<bool>() ? "true" : "false";
        break;
    case JSONNode::value_t::number_integer:
        writeNumber(node.get<std::int64_t>(), out);
        break;
    case JSONNode::value_t::number_unsigned:
        writeNumber(node.get<std::uint64_t>(), out);
        break;
    case JSONNode::value_t::number_float:
        writeNumber(node.get<double>(), out);
        break;
    case JSONNode::value_t::string:
        writeText(node.get_ref<const std::string&>(), out);
        break;
    case JSONNode::value_t::array: {
        out += '[';
        bool first = true;
        for (const JSONNode& element : node) {
            if (!first) {
                out += ',';
            }
            first = false;
            writeNode(element, out);
        }
        out += ']';
        break;
    }
    case JSONNode::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = node.begin(); it != node.end(); ++it) {
            if (!first) {
                out += ',';
            }
            first = false;
            writeText(it.key(), out);
            out += ':';
            writeNode(it.value(), out);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

std::string JSONEncoder::write(const JSONNode& document) {
    std::string out;
    writeNode(document, out);
    return out;
}

void JSONEncoder::appendText(const std::string& text, std::string& out) {
    writeText(text, out);
}

void JSONEncoder::appendNumber(std::int64_t value, std::string& out) {
    writeNumber(value, out);
}

void JSONEncoder::appendNumber(double value, std::string& out) {
    writeNumber(value, out);
}

} // namespace sys
