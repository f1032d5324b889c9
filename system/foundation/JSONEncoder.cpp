#include "system/foundation/JSONEncoder.hpp"

#include "system/foundation/Hex.hpp"
#include "system/foundation/Unicode.hpp"

#include <charconv>

namespace sys {
namespace {

// Text that is not UTF-8 is written with U+FFFD in place of each ill-formed part, so that what
// is written always reads back.
void writeText(const std::string& text, std::string& out) {
    if (!unicode::isValidUtf8(text)) {
        writeText(unicode::replacingInvalidUtf8(text), out);
        return;
    }
    out += '"';
    for (const char c : text) {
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
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                appendHexByte(out, static_cast<std::uint8_t>(c));
            } else {
                out += c;
            }
        }
    }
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
