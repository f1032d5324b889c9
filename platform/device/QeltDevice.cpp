/*
 * Answers questions about the device from a set of facts captured by current(): identifiers,
 * idiom, screen size, scale and system version. Names and numbers come from the model table first,
 * with fallbacks for simulators and unknown identifiers. The screen checks compare sizes in points
 * and work in either orientation, mostly through phoneWithSide and the shorter and longer side.
 * Version checks all go through compareNumerically, and the class functions reduce a screen to
 * small integers by width, height and aspect ratio. An instance keeps its facts, so a later change
 * of settings needs a new current() call.
 */
#include "platform/device/QeltDevice.hpp"

#include "platform/device/DeviceModelTable.hpp"
#include "platform/device/DeviceProfile.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/Screen.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iostream>

namespace qelt {

QeltDevice QeltDevice::current() {
    const tilvane::DeviceProfile profile = tilvane::DeviceProfile::current();
    const sys::ui::Screen& screen = sys::ui::Screen::main();
    return QeltDevice(Facts{profile.modelIdentifier, profile.hardwareModel,
                            sys::ui::Device::current().userInterfaceIdiom(), screen.bounds().size,
                            screen.scale(), profile.systemVersion});
}

std::string QeltDevice::modelName() const {
    return modelNameForModelIdentifier(facts_.modelIdentifier.value_or(""));
}

std::string QeltDevice::modelNameForModelIdentifier(std::string_view identifier) const {
    if (identifier.empty()) {
        return {};
    }
    if (auto model = deviceModelForIdentifier(identifier)) {
        return std::string(model->name);
    }
    // "i386" is caught by its ending, but "x86_64" ends in "64" and needs its own comparison.
    if (identifier.ends_with("86") || identifier == "x86_64") {
        return isIpadByScreen() ? "iPad Simulator" : "iPhone Simulator";
    }
    // An identifier without a row is returned as it stands, so "iPhone14,2" is its own name.
    return std::string(identifier);
}

int QeltDevice::deviceFamily() const {
    const std::string identifier = facts_.modelIdentifier.value_or("");
    if (identifier.find("iPhone") != std::string::npos) {
        return 0;
    }
    if (identifier.find("iPod") != std::string::npos) {
        return 1;
    }
    if (identifier.find("iPad") != std::string::npos) {
        return 2;
    }
    // Neither family text was found, which includes an absent identifier and simulator ones such
    // as "x86_64".
    return 3;
}

int QeltDevice::deviceModel() const {
    const std::string identifier = facts_.modelIdentifier.value_or("");
    if (auto model = deviceModelForIdentifier(identifier)) {
        return model->number;
    }
    if (identifier.find("x86") != std::string::npos) {
        // Table numbers start at 3, so 1 and 2 for simulators and 0 for unknown cannot be mistaken
        // for a row.
        return isIpadByScreen() ? 2 : 1;
    }
    return 0;
}

double QeltDevice::shorterSide() const {
    return std::min(facts_.screenSize.width, facts_.screenSize.height);
}

double QeltDevice::longerSide() const {
    return std::max(facts_.screenSize.width, facts_.screenSize.height);
}

bool QeltDevice::phoneWithSide(double side) const {
    // Testing both sides makes the answer independent of rotation. The match is exact, so a size
    // that differs by a fraction of a point fails.
    return isPhone() && (facts_.screenSize.height == side || facts_.screenSize.width == side);
}

bool QeltDevice::isIPad() const {
    return facts_.idiom == sys::ui::UserInterfaceIdiom::pad;
}
bool QeltDevice::isIPad129() const {
    return isIPad() && longerSide() == 1366 && shorterSide() == 1024;
}
bool QeltDevice::isIPad105() const {
    return isIPad() && longerSide() == 1112 && shorterSide() == 834;
}
bool QeltDevice::isIPhone35() const {
    return phoneWithSide(480);
}
bool QeltDevice::isIPhone5() const {
    return phoneWithSide(568);
}
bool QeltDevice::isIPhone6() const {
    return phoneWithSide(667);
}
bool QeltDevice::isIPhone6Plus() const {
    return phoneWithSide(736);
}
bool QeltDevice::isIPhoneX() const {
    // The iPhone XS has the same 812 point side, so it answers true here too.
    return phoneWithSide(812);
}
bool QeltDevice::isIPhoneXR() const {
    // XR and XS Max share the 896 point side; only the scale, 2 against 3, tells them apart.
    return facts_.scale == 2 && phoneWithSide(896);
}
bool QeltDevice::isIPhoneXSMax() const {
    return facts_.scale == 3 && phoneWithSide(896);
}
bool QeltDevice::isIPhone12Pro() const {
    return facts_.scale == 3 && phoneWithSide(844);
}
bool QeltDevice::isIPhone12ProMax() const {
    return facts_.scale == 3 && phoneWithSide(926);
}
bool QeltDevice::isIPhoneWithNotch() const {
    // The answer rests on the exact sizes checked above, so a phone with another screen size needs
    // its own check added here.
    return isIPhoneX() || isIPhoneXR() || isIPhoneXSMax() || isIPhone12Pro() || isIPhone12ProMax();
}

// Compares runs of digits as numbers and other characters one by one, returning -1, 0 or 1. "10.0"
// against "9.3" gives 1, because the run "10" has more digits than "9", where plain text order
// would put it first.
int compareNumerically(std::string_view left, std::string_view right) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (std::isdigit(static_cast<unsigned char>(left[i])) &&
            std::isdigit(static_cast<unsigned char>(right[j]))) {
            const auto run = [](std::string_view text, std::size_t& at) {
                // Leading zeros are skipped so that "09" equals "9"; a run of zeros alone becomes
                // empty and so ranks below any other number.
                while (at < text.size() && text[at] == '0') {
                    ++at;
                }
                const std::size_t start = at;
                while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
                    ++at;
                }
                return text.substr(start, at - start);
            };
            const std::string_view a = run(left, i);
            const std::string_view b = run(right, j);
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order as text. Nothing is converted to an integer, so long runs cannot overflow.
            if (a.size() != b.size()) {
                return a.size() < b.size() ? -1 : 1;
            }
            if (const int order = a.compare(b); order != 0) {
                return order < 0 ? -1 : 1;
            }
            // run() has already moved both positions past the digits, so the increments below must
            // be skipped.
            continue;
        }
        if (left[i] != right[j]) {
            return left[i] < right[j] ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // With an equal beginning the longer text is greater: "13.0" ranks above "13", and
    // systemVersionEqualTo("13") is false for it.
    if (i < left.size()) {
        return 1;
    }
    return j < right.size() ? -1 : 0;
}

bool QeltDevice::systemVersionEqualTo(std::string_view v) const {
    return compareNumerically(facts_.systemVersion, v) == 0;
}
bool QeltDevice::systemVersionGreaterThan(std::string_view v) const {
    return compareNumerically(facts_.systemVersion, v) > 0;
}
bool QeltDevice::systemVersionGreaterThanOrEqualTo(std::string_view v) const {
    return compareNumerically(facts_.systemVersion, v) >= 0;
}
bool QeltDevice::systemVersionLessThan(std::string_view v) const {
    return compareNumerically(facts_.systemVersion, v) < 0;
}
bool QeltDevice::systemVersionLessThanOrEqual(std::string_view v) const {
    return compareNumerically(facts_.systemVersion, v) <= 0;
}

int QeltDevice::screenWidthPForWidth(double width) {
    // Each limit is met when the width exceeds it by less than 2^-23.
    constexpr double epsilon = 1.1920928955078125e-7;
    const struct {
        double limit;
        int widthClass;
    } classes[] = {{320, 0}, {375, 1}, {414, 2}, {768, 3}, {834, 4}, {1024, 5}};
    // The limits must stay in ascending order because the first one that fits wins: a width of 390
    // passes 320 and 375 and gets class 2 from 414.
    for (const auto& c : classes) {
        if (width - c.limit < epsilon) {
            return c.widthClass;
        }
    }
    // Wider screens fall back to class 1, as the kit always answered.
    return 1;
}

int QeltDevice::screenWidthP() const {
    return screenWidthPForWidth(shorterSide());
}

int QeltDevice::screenHeightPForSize(sys::ui::Size size) {
    // The height splits tall from short screens of one width class: 375 by 812 gives 1, 375 by 667
    // gives 0. Classes 3 and 5 have no split and give 0.
    switch (screenWidthPForWidth(size.width)) {
    case 0:
        return size.height > 500 ? 1 : 0;
    case 1:
        return size.height > 700 ? 1 : 0;
    case 2:
        return size.height > 800 ? 1 : 0;
    case 4:
        return size.height > 1120 ? 1 : 0;
    default:
        return 0;
    }
}

int QeltDevice::screenHeightP() const {
    // Sorting the sides treats the screen as portrait, so rotation does not change the class.
    return screenHeightPForSize(sys::ui::Size{shorterSide(), longerSide()});
}

int QeltDevice::screenWHCoeff() const {
    // An empty screen gets ratio 0 instead of a division by zero, matches no class and falls to
    // the idiom below.
    const double ratio = longerSide() > 0 ? shorterSide() / longerSide() : 0;
    const struct {
        double ratio;
        int aspectClass;
    } classes[] = {{0.5633803, 0}, {0.46182266, 1}, {0.75, 2}};
    for (const auto& c : classes) {
        // The tolerance absorbs small differences: 375 / 667 is about 0.562 and still lands in
        // class 0. A 320 by 480 phone, at about 0.667, matches none and gets 0 from the fallback.
        if (std::fabs(ratio - c.ratio) <= 0.01) {
            return c.aspectClass;
        }
    }
    return isIPad() ? 2 : 0;
}

std::optional<std::string>
QeltDevice::readSysctlbByNameString(const std::optional<std::string>& value,
                                    const std::string& errorLog) {
    if (!value) {
        // The value passes through unchanged either way; an absent one only adds this log line
        // with the fixed code -1.
        std::cerr << errorLog << " (" << -1 << ")\n";
    }
    return value;
}

} // namespace qelt
