// The phone sizes the quiz play screens lay themselves out by, read at the moment of the call.
#pragma once

namespace velmora::quizdevice {

/// A phone with a 667-point screen side: the answers take less room there.
bool isCompactPhone();
/// The smallest phones.
bool isSmallPhone();

} // namespace velmora::quizdevice
