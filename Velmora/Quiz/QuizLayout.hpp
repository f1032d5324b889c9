// The device measures the quiz screens and cards share.
#pragma once

namespace velmora {

/// True on an iPad.
bool isIPad();
/// True while the device is held in landscape (left or right).
bool isLandscape();
/// The horizontal inset of the quiz tab's cards and cells: 16 on a phone; on an iPad 220 in
/// landscape and 100 otherwise. Read whenever a layout is made.
double quizSideInset();

} // namespace velmora
