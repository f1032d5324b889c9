// Animation files of the vector animation kit (bundle resources) → the animation; an animation
// that reads gives, at any moment, one finite shape per shape read.
#include "fuzz/FuzzInput.hpp"
#include "system/sdk/animation/Animation.hpp"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using sys::sdk::animation::Animation;
    try {
        const Animation animation = Animation::read(fuzzing::text(bytes, size));
        for (const double fraction : {-0.5, 0.0, 0.3, 0.5, 1.0, 2.0}) {
            const auto shapes = animation.shapesAt(animation.duration() * fraction);
            if (shapes.size() != animation.shapes().size()) {
                fuzzing::fail("a moment lost or added shapes");
            }
            for (const auto& shape : shapes) {
                const auto& frame = shape.frame;
                if (!std::isfinite(frame.origin.x) || !std::isfinite(frame.origin.y) ||
                    !(frame.size.width >= 0) || !(frame.size.height >= 0)) {
                    fuzzing::fail("a shape's frame is not finite");
                }
            }
        }
    } catch (const sys::sdk::animation::AnimationReadError&) {
    }
    return 0;
}
