/*
 * Turns facts about the bundle, device, locale and process into named value functions for events.
 * Building them reads nothing: each closure asks its source when called, except for the process
 * id, which is fixed when the list is made. Missing text, or a build number that does not parse,
 * becomes JSON null.
 */
#include "libs/diagnostics/MockableBundle.hpp"

#include "system/ui/Device.hpp"

#include <charconv>

namespace lurkwell {
namespace {

tamblin::JSONValue textOrNull(const std::optional<std::string>& text) {
    return text ? tamblin::JSONValue(*text) : tamblin::JSONValue::null();
}

} // namespace

std::optional<std::int64_t> buildNumberFromText(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    // The sign is set aside so that the rest can be checked as digits only: "+42" leaves "42", "-"
    // leaves nothing and is refused, and "1.2" is refused for its dot. A plus is not put back,
    // since std::from_chars does not accept one.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    // parse with the sign so that the most negative value fits
    const std::string signedText = (negative ? "-" : "") + std::string(digits);
    std::int64_t value = 0;
    const auto result =
        std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // Digits alone can still be out of range: "9223372036854775808" gives nothing, while the same
    // digits with a minus just fit.
    if (result.ec != std::errc() || result.ptr != signedText.data() + signedText.size()) {
        return std::nullopt;
    }
    return value;
}

MockableBundle MockableBundle::of(const sys::Bundle& bundle) {
    return MockableBundle{
        [&bundle] { return bundle.infoString("CFBundleShortVersionString"); },
        [&bundle]() -> std::optional<std::int64_t> {
            const auto text = bundle.infoString("CFBundleVersion");
            return text ? buildNumberFromText(*text) : std::nullopt;
        },
    };
}

MockableDevice MockableDevice::current() {
    return MockableDevice{
        [] { return tamblin::currentPlatformName(); },
        [] { return sys::ui::Device::current().systemVersion(); },
    };
}

ValueProviders metaEventInfo(std::function<sys::Locale()> locale, MockableDevice device,
                             MockableBundle bundle, sys::UUID processID) {
    return ValueProviders{
        {"region", [locale] { return textOrNull(locale().regionCode()); }},
        {"locale", [locale] { return tamblin::JSONValue(locale().identifier); }},
        {"device",
         [device] {
             return tamblin::JSONValue(std::string(tamblin::rawValue(device.platformName())));
         }},
        {"os_version", [device] { return tamblin::JSONValue(device.systemVersion()); }},
        {"app_version", [bundle] { return textOrNull(bundle.appVersion()); }},
        {"app_build_number",
         [bundle] {
             const auto number = bundle.buildNumber();
             return number ? tamblin::JSONValue(*number) : tamblin::JSONValue::null();
         }},
        {"process_id", [processID] { return tamblin::JSONValue(processID.uuidString()); }},
    };
}

} // namespace lurkwell
