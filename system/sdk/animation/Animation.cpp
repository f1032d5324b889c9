/*
 * Reads a JSON animation of moving shapes and computes how the shapes look at a given time.
 * Reading checks everything up front and throws at the first problem, naming the place in the
 * document. Small helpers check one value each and are combined into keyframes, shapes and the
 * whole animation. Sampling relies on what reading has established: every shape has at least one
 * keyframe, and keyframe times never decrease.
 */
#include "system/sdk/animation/Animation.hpp"

#include "system/foundation/JSONDecoder.hpp"
#include "system/foundation/RegularFile.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <string>

namespace sys::sdk::animation {

namespace {

using sys::JSONNode;

// Never returns, so callers need no return value or else branch after it, and code below a check
// can rely on the check having passed.
[[noreturn]] void refuse(const std::string& place, const std::string& why) {
    throw AnimationReadError(place + ": " + why);
}

// The result refers into `object`, so the document must outlive it. `place` names the object that
// lacks the key, not the key itself.
const JSONNode& member(const JSONNode& object, const char* key, const std::string& place) {
    const auto found = object.find(key);
    if (found == object.end()) {
        refuse(place, std::string("missing \"") + key + "\"");
    }
    return *found;
}

double number(const JSONNode& node, const std::string& place, double lowest, double highest) {
    if (!node.is_number()) {
        refuse(place, "not a number");
    }
    const double value = node.get<double>();
    // Finiteness is tested separately because a NaN compares false with both limits and would slip
    // through. The limits themselves are allowed.
    if (!std::isfinite(value) || value < lowest || value > highest) {
        refuse(place, "out of range");
    }
    return value;
}

// Checks only the count, with both limits included; the entries are left to the caller.
const JSONNode& array(const JSONNode& node, const std::string& place, std::size_t least,
                      std::size_t most) {
    if (!node.is_array()) {
        refuse(place, "not a list");
    }
    if (node.size() < least || node.size() > most) {
        refuse(place, "holds " + std::to_string(node.size()) + " entries, allowed " +
                          std::to_string(least) + " to " + std::to_string(most));
    }
    return node;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

sys::ui::Color colour(const JSONNode& node, const std::string& place) {
    // The pointer is null when the node is not a string, so wrong types and wrong lengths end in
    // the same message.
    const std::string* text = node.get_ptr<const std::string*>();
    if (!text || text->size() != 7 || (*text)[0] != '#') {
        refuse(place, "not a colour \"#RRGGBB\"");
    }
    double components[3];
    for (int i = 0; i < 3; ++i) {
        // Component i takes characters 1 + 2i and 2 + 2i, so green uses 3 and 4. "#FF8000" gives
        // 255, 128 and 0, which become 1, about 0.502 and 0.
        const int high = hexDigit((*text)[1 + 2 * i]);
        const int low = hexDigit((*text)[2 + 2 * i]);
        if (high < 0 || low < 0) {
            refuse(place, "not a colour \"#RRGGBB\"");
        }
        components[i] = (high * 16 + low) / 255.0;
    }
    // Always opaque here; the keyframes' alpha is applied when the shapes are sampled.
    return sys::ui::Color::sRGB(components[0], components[1], components[2], 1);
}

Keyframe keyframe(const JSONNode& node, const std::string& place, double duration) {
    if (!node.is_object()) {
        refuse(place, "not an object");
    }
    Keyframe result;
    // A keyframe cannot lie past the end of the animation, which is why the duration has to be
    // read before the shapes.
    result.time = number(member(node, "time", place), place + ".time", 0, duration);
    const JSONNode& frame = array(member(node, "frame", place), place + ".frame", 4, 4);
    constexpr double limit = Animation::maximumCoordinate;
    // The origin may be negative, so a shape can start off the canvas, but a width or height may
    // not.
    result.frame = {{number(frame[0], place + ".frame[0]", -limit, limit),
                     number(frame[1], place + ".frame[1]", -limit, limit)},
                    {number(frame[2], place + ".frame[2]", 0, limit),
                     number(frame[3], place + ".frame[3]", 0, limit)}};
    if (const auto alpha = node.find("alpha"); alpha != node.end()) {
        result.alpha = number(*alpha, place + ".alpha", 0, 1);
    }
    return result;
}

Shape shape(const JSONNode& node, const std::string& place, double duration) {
    if (!node.is_object()) {
        refuse(place, "not an object");
    }
    Shape result;
    const JSONNode& kind = member(node, "kind", place);
    // A node that is not a string equals neither name, so it is refused like an unknown kind.
    if (kind == "rect") {
        result.kind = ShapeKind::rectangle;
    } else if (kind == "ellipse") {
        result.kind = ShapeKind::ellipse;
    } else {
        refuse(place + ".kind", "neither \"rect\" nor \"ellipse\"");
    }
    result.color = colour(member(node, "color", place), place + ".color");
    if (const auto radius = node.find("cornerRadius"); radius != node.end()) {
        result.cornerRadius =
            number(*radius, place + ".cornerRadius", 0, Animation::maximumCoordinate);
    }
    // At least one keyframe is required because sampling takes the first or last one without
    // checking for an empty list.
    const JSONNode& keyframes = array(member(node, "keyframes", place), place + ".keyframes", 1,
                                      Animation::maximumKeyframes);
    for (std::size_t i = 0; i < keyframes.size(); ++i) {
        const std::string at = place + ".keyframes[" + std::to_string(i) + "]";
        result.keyframes.push_back(keyframe(keyframes[i], at, duration));
        // Equal times are allowed and make a jump: sampling at that moment uses the later of the
        // two.
        if (i > 0 && result.keyframes[i].time < result.keyframes[i - 1].time) {
            refuse(at + ".time", "earlier than the keyframe before it");
        }
    }
    return result;
}

// Linear: fraction 0 gives `from`, and 0.25 between 10 and 50 gives 20.
double between(double from, double to, double fraction) {
    return from + (to - from) * fraction;
}

} // namespace

Animation Animation::read(std::string_view text) {
    // Checked before parsing, so oversized text costs no parsing work.
    if (text.size() > maximumTextSize) {
        refuse("animation", "larger than " + std::to_string(maximumTextSize) + " bytes");
    }
    JSONNode document;
    try {
        document = sys::JSONDecoder::parse(text);
    } catch (const std::exception& error) {
        refuse("animation", std::string("not JSON (") + error.what() + ")");
    }
    if (!document.is_object()) {
        refuse("animation", "not an object");
    }
    if (member(document, "format", "animation") != "velmora-animation") {
        refuse("format", "not \"velmora-animation\"");
    }
    // Compared as a number, so 1.0 is accepted as well as 1, while 1.5 is refused.
    if (number(member(document, "version", "animation"), "version", 0, 1e9) != 1) {
        refuse("version", "only version 1 is read");
    }
    Animation result;
    const JSONNode& size = array(member(document, "size", "animation"), "size", 2, 2);
    result.size_ = {number(size[0], "size[0]", 1, maximumCoordinate),
                    number(size[1], "size[1]", 1, maximumCoordinate)};
    result.duration_ =
        number(member(document, "duration", "animation"), "duration", 0, maximumDuration);
    // The range check above lets its lower limit of 0 pass, so a zero duration has to be refused
    // here.
    if (result.duration_ <= 0) {
        refuse("duration", "out of range");
    }
    if (const auto background = document.find("background"); background != document.end()) {
        result.background_ = colour(*background, "background");
    }
    // An empty list is valid and gives an animation without shapes.
    const JSONNode& shapes =
        array(member(document, "shapes", "animation"), "shapes", 0, maximumShapes);
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        result.shapes_.push_back(
            shape(shapes[i], "shapes[" + std::to_string(i) + "]", result.duration_));
    }
    return result;
}

// An empty result means only that the bundle has no such resource; a file that exists but cannot
// be read or parsed throws instead.
std::optional<Animation> Animation::named(const std::string& name, const sys::Bundle& bundle) {
    const auto file = bundle.urlForResource(name, "json");
    if (!file) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    try {
        text = readRegularFile(*file, maximumTextSize, Links::follow);
    } catch (const FileTooLargeError&) {
        refuse(name, "larger than " + std::to_string(maximumTextSize) + " bytes");
    } catch (const FileError&) {
        refuse(name, "cannot be read");
    }
    if (!text) {
        refuse(name, "cannot be read");
    }
    try {
        return read(*text);
    } catch (const AnimationReadError& error) {
        // Puts the resource name in front of the place, giving for example "intro:
        // shapes[0].color: missing ...".
        refuse(name, error.what());
    }
}

// Returns one entry per shape, in the order of the document.
std::vector<ShapeAtTime> Animation::shapesAt(double time) const {
    std::vector<ShapeAtTime> result;
    result.reserve(shapes_.size());
    for (const Shape& shape : shapes_) {
        const auto& keys = shape.keyframes;
        // The first keyframe after `time`; the shape moves from the one before it towards it.
        const auto next =
            std::upper_bound(keys.begin(), keys.end(), time,
                             [](double t, const Keyframe& key) { return t < key.time; });
        Keyframe now;
        // Before the first keyframe the shape holds its first state, and from the last one on it
        // holds its last, so a single keyframe gives a still shape.
        if (next == keys.begin()) {
            now = keys.front();
        } else if (next == keys.end()) {
            now = keys.back();
        } else {
            const Keyframe& from = *std::prev(next);
            // The divisor is never zero, because `next` is strictly later than `time` and `from`
            // is not. With keyframes at 1 and 3, time 1.5 gives 0.25.
            const double fraction = (time - from.time) / (next->time - from.time);
            now.frame = {{between(from.frame.origin.x, next->frame.origin.x, fraction),
                          between(from.frame.origin.y, next->frame.origin.y, fraction)},
                         {between(from.frame.size.width, next->frame.size.width, fraction),
                          between(from.frame.size.height, next->frame.size.height, fraction)}};
            now.alpha = between(from.alpha, next->alpha, fraction);
        }
        // Only frame and alpha change over time; kind, colour and corner radius are fixed for the
        // shape.
        result.push_back(
            {shape.kind, shape.color.withAlphaComponent(now.alpha), shape.cornerRadius, now.frame});
    }
    return result;
}

} // namespace sys::sdk::animation
