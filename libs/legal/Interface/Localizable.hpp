// The legal library's texts, read from the table "Localizable" of its resource bundle. Fixed texts
// are looked up and formatted once per process, at their first read; texts with an argument are
// looked up and formatted on every call.
#pragma once

#include "system/foundation/StringFormat.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace torvlegal {

// The text of `key` (the key itself when the table lacks it), formatted for the user's locale
// with `arguments`; so a fixed text also passes through the formatter ("%%" gives "%").
std::string localizedLegalString(const std::string& key,
                                 std::span<const sys::FormatArgument> arguments = {});

namespace Localizable {
namespace Calendar {
std::string nYears(std::int64_t count);
std::string upToNMonths(std::int64_t count);
std::string upToNYears(std::int64_t count);
} // namespace Calendar

namespace LegalScreen {
const std::string& loadingLabel();
const std::string& title();
namespace Alert {
const std::string& title();
const std::string& message();
const std::string& retry();
const std::string& cancel();
} // namespace Alert
namespace Cta {
const std::string& acceptAndContinue();
const std::string& agree();
const std::string& gotIt();
} // namespace Cta
namespace Intro {
const std::string& text();
} // namespace Intro
namespace Update::Text {
const std::string& pp();
// The effective date, already written as text.
std::string tos(const std::string& effectiveDate);
std::string ppTos(const std::string& effectiveDate);
} // namespace Update::Text
} // namespace LegalScreen

namespace PrivacyBanner {
const std::string& title();
const std::string& descriptionWithProfiling();
const std::string& acceptAndContinue();
const std::string& customize();
const std::string& description();
const std::string& descriptionWithProfilingRefuseButtonPresent();
const std::string& refuse();
} // namespace PrivacyBanner

namespace PrivacySettings {
const std::string& title();
const std::string& description();
const std::string& accept();
const std::string& deny();
const std::string& close();
const std::string& openPrivacyPolicy();
const std::string& retention();
const std::string& thirdPartyPp();
namespace Analytics {
const std::string& title();
const std::string& subtitle();
} // namespace Analytics
namespace Profiling {
const std::string& title();
const std::string& subtitle();
} // namespace Profiling
namespace Technical {
const std::string& title();
const std::string& subtitle();
} // namespace Technical
} // namespace PrivacySettings

namespace Retention {
const std::string& thirdParty();
} // namespace Retention

namespace Trackers {
const std::string& privacyPolicyLinkLabel();
namespace Analytics {
namespace Firebase {
const std::string& description();
}
namespace Apple {
const std::string& description();
}
namespace Amplitude {
const std::string& description();
}
} // namespace Analytics
namespace Profiling {
namespace Adjust {
const std::string& description();
}
namespace Torv {
const std::string& description();
}
namespace Firebase {
const std::string& description();
}
namespace Generic {
// The SDK's name, inserted through a C-string placeholder.
std::string description(const std::string& name);
} // namespace Generic
} // namespace Profiling
} // namespace Trackers
} // namespace Localizable

} // namespace torvlegal
