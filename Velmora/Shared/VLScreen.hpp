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

    // A phone height other than the four known ones (480, 568, 812, 896) counts as the nearest
    // of them, so newer notched phones get the notched layout; at most 480 counts as 480.
    static VLScreen facts(double height, double scale, bool iPad);
    // The main screen's facts, read once.
    static const VLScreen& current();
};

} // namespace velmora
