/*
 * Answers two size questions from the current device, ruling out iPads first, so both are false
 * there.
 */
#include "Velmora/Quiz/QuizDevice.hpp"

#include "Velmora/Quiz/QuizLayout.hpp"
#include "platform/device/QeltDevice.hpp"

namespace velmora::quizdevice {

bool isCompactPhone() {
    return !isIPad() && qelt::QeltDevice::current().isIPhone6();
}

bool isSmallPhone() {
    return !isIPad() && qelt::QeltDevice::current().isIPhone5();
}

} // namespace velmora::quizdevice
