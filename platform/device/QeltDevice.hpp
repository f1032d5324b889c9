// The Qelt kit's device model and screen predicates: the model identifier and readable name, a
// family and model number, tests for the idiom and for the screens of particular phones and
// tablets, comparisons of the system version, and size classes of the screen. Nothing is
// cached: each read asks the device and the screen again.
#pragma once

#include "system/ui/TraitCollection.hpp"
#include "system/ui/geometry/Size.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace qelt {

class QeltDevice {
public:
    // What the predicates read.
    struct Facts {
        std::optional<std::string> modelIdentifier;
        std::optional<std::string> internalModelIdentifier;
        sys::ui::UserInterfaceIdiom idiom = sys::ui::UserInterfaceIdiom::phone;
        // The main screen in points, in the current orientation, and its scale.
        sys::ui::Size screenSize;
        double scale = 1;
        std::string systemVersion;
    };

    // The current device and main screen, read now.
    static QeltDevice current();
    explicit QeltDevice(Facts facts)
        : facts_(std::move(facts)) {}

    const std::optional<std::string>& modelIdentifier() const { return facts_.modelIdentifier; }
    const std::optional<std::string>& internalModelIdentifier() const {
        return facts_.internalModelIdentifier;
    }
    std::string modelName() const;
    std::string modelNameForModelIdentifier(std::string_view identifier) const;
    bool isIpadByScreen() const { return facts_.screenSize.width >= 768; }
    // 0 iPhone, 1 iPod, 2 iPad, 3 anything else.
    int deviceFamily() const;
    // The model number of the table; 1 or 2 for a simulator with a phone or tablet screen, 0
    // for a device the table does not know.
    int deviceModel() const;
    // Kept false, as the kit always answered.
    bool isSimulator() const { return false; }

    bool isIPad() const;
    bool isIPad129() const;
    bool isIPad105() const;
    bool isRetina() const { return facts_.scale > 1; }
    bool isIPhone35() const;
    bool isIPhone5() const;
    bool isIPhone6() const;
    bool isIPhone6Plus() const;
    bool isIPhoneX() const;
    bool isIPhoneXR() const;
    bool isIPhoneXSMax() const;
    bool isIPhone12Pro() const;
    bool isIPhone12ProMax() const;
    bool isIPhoneXRorSMax() const { return isIPhoneXR() || isIPhoneXSMax(); }
    bool isIPhoneWithNotch() const;

    // Numeric comparison of the version texts ("10.2" is greater than "9.3").
    bool systemVersionEqualTo(std::string_view version) const;
    bool systemVersionGreaterThan(std::string_view version) const;
    bool systemVersionGreaterThanOrEqualTo(std::string_view version) const;
    bool systemVersionLessThan(std::string_view version) const;
    bool systemVersionLessThanOrEqual(std::string_view version) const;

    // Screen classes of the shorter side, of the size, and of the aspect.
    int screenWidthP() const;
    static int screenWidthPForWidth(double width);
    int screenHeightP() const;
    static int screenHeightPForSize(sys::ui::Size size);
    int screenWHCoeff() const;

    // The kernel value, or nothing with "<error text> (<code>)" on the system log.
    static std::optional<std::string>
    readSysctlbByNameString(const std::optional<std::string>& value, const std::string& errorLog);

private:
    bool isPhone() const { return facts_.idiom == sys::ui::UserInterfaceIdiom::phone; }
    bool phoneWithSide(double side) const;
    double shorterSide() const;
    double longerSide() const;

    Facts facts_;
};

// <0, 0 or >0 as `left` is smaller than, equal to or greater than `right`, comparing runs of
// digits by their value.
int compareNumerically(std::string_view left, std::string_view right);

} // namespace qelt
