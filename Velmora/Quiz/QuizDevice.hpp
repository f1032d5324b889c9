// The device facts the quiz screens lay themselves out by, read at the moment of the call.
#pragma once

namespace velmora::quizdevice {

bool isPad();
bool isLandscape();
/// A phone with a 667-point screen side: the answers take less room there.
bool isCompactPhone();
/// The smallest phones.
bool isSmallPhone();
/// 16 on phones; on a tablet 220 in landscape and 100 otherwise.
double sideInset();

} // namespace velmora::quizdevice
