/*
 * Turns user-info keys and values into readable text. A value is dispatched on the alternative it
 * holds; list elements, map keys and map values go back through the same pair of functions, so
 * nested containers come out as nested brackets. Dates take a separate path that formats them in
 * UTC.
 */
#include "system/notifications/UserInfoValue.hpp"

#include "system/foundation/NumberDescription.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace sys::notifications {
namespace {

std::string dateDescription(Date date) {
    // Rounds down, not toward zero, so that a date before 1970 lands in its own second: -0.5
    // becomes -1 and prints as 1969-12-31 23:59:59.
    const auto seconds = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

} // namespace

std::string description(const UserInfoKey& key) {
    if (const auto* text = std::get_if<std::string>(&key)) {
        return *text;
    }
    return std::to_string(std::get<std::int64_t>(key));
}

std::string description(const UserInfoValue& value) {
    struct Describe {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        // Qualified because the overloads of this namespace hide the one in sys.
        std::string operator()(double number) const { return sys::description(number); }
        std::string operator()(bool flag) const { return flag ? "1" : "0"; }
        std::string operator()(const Data& bytes) const {
            return std::to_string(bytes.size()) + " bytes";
        }
        std::string operator()(Date date) const { return dateDescription(date); }
        std::string operator()(const UserInfoValue::List& list) const {
            std::string text = "(";
            for (std::size_t index = 0; index < list.size(); ++index) {
                text += (index ? ", " : "") + description(list[index]);
            }
            return text + ")";
        }
        // Text keys come before integer keys, since variants compare by alternative first: "a" to
        // true and 3 to "x" gives "{a = 1; 3 = x}".
        std::string operator()(const UserInfo& map) const {
            std::string text = "{";
            bool first = true;
            for (const auto& [key, element] : map) {
                text += (first ? "" : "; ") + description(key) + " = " + description(element);
                first = false;
            }
            return text + "}";
        }
    };
    return std::visit(Describe{}, value.value);
}

} // namespace sys::notifications
