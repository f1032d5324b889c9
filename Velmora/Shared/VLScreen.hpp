// Facts about the screen that layouts across the app consult, computed once from the main
// screen and the device: small phones, notched phones, tablets and the scale.
#pragma once

namespace velmora {

struct VLScreen {
    double scale = 1;
    bool iPhone4 = false;
    bool iPhone5 = false;
    bool iPhoneX = false;
    bool iPhoneXS_Max_or_XR = false;
    bool iPhoneXS_Max = false;
    bool iPhoneXR = false;
    bool iPhoneX_series = false;
    bool iPad = false;

    // Each flag names one screen class by its exact height in points (at most 480, 568, 812,
    // 896); a screen of any other height, such as a 390 x 844 phone, belongs to none of them.
    static VLScreen facts(double height, double scale, bool iPad);
    // The main screen's facts, read once.
    static const VLScreen& current();
};

} // namespace velmora
