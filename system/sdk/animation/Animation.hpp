// Stands for the vector animation kit's animation: a picture of simple shapes (rectangles and
// ellipses, each of one colour) whose frames and opacity move linearly between keyframes over a
// fixed duration, read from a JSON file of our own format:
//
//   {"format": "velmora-animation", "version": 1, "size": [w, h], "duration": seconds,
//    "background": "#RRGGBB" (optional),
//    "shapes": [{"kind": "rect" | "ellipse", "color": "#RRGGBB", "cornerRadius": r (optional),
//                "keyframes": [{"time": t, "frame": [x, y, w, h], "alpha": a (optional)}]}]}
//
// Keyframe times run from 0 to the duration without going back; members not listed are ignored.
#pragma once

#include "system/bundle/Bundle.hpp"
#include "system/ui/geometry/Color.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sys::sdk::animation {

// Why a text is not an animation; the message names the place ("shapes[1].keyframes[0].time").
class AnimationReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ShapeKind { rectangle, ellipse };

struct Keyframe {
    double time = 0;
    sys::ui::Rect frame;
    double alpha = 1;
};

struct Shape {
    ShapeKind kind = ShapeKind::rectangle;
    sys::ui::Color color = sys::ui::Color::white();
    double cornerRadius = 0;
    // At least one, in time order.
    std::vector<Keyframe> keyframes;
};

// A shape as it shows at one moment, in the animation's own coordinates.
struct ShapeAtTime {
    ShapeKind kind;
    sys::ui::Color color; // its alpha at that moment included
    double cornerRadius;
    sys::ui::Rect frame;
};

class Animation {
public:
    // Limits that keep reading and drawing bounded.
    static constexpr std::size_t maximumTextSize = 256 * 1024;
    static constexpr std::size_t maximumShapes = 64;
    static constexpr std::size_t maximumKeyframes = 64;
    static constexpr double maximumDuration = 60;
    static constexpr double maximumCoordinate = 100'000;

    // Reads an animation; throws AnimationReadError for anything else. Time and memory are
    // linear in the text's size.
    static Animation read(std::string_view text);

    // The animation "<name>.json" of the bundle; none when the bundle has no such file. Throws
    // AnimationReadError when the file is no animation or cannot be read.
    static std::optional<Animation> named(const std::string& name, const sys::Bundle& bundle);

    sys::ui::Size size() const { return size_; }
    // In seconds, above 0.
    double duration() const { return duration_; }
    const std::optional<sys::ui::Color>& background() const { return background_; }
    const std::vector<Shape>& shapes() const { return shapes_; }

    // Every shape at `time` seconds (held at the ends outside 0 … duration), in drawing order.
    std::vector<ShapeAtTime> shapesAt(double time) const;

private:
    sys::ui::Size size_;
    double duration_ = 1;
    std::optional<sys::ui::Color> background_;
    std::vector<Shape> shapes_;
};

} // namespace sys::sdk::animation
