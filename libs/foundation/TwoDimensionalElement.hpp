// A view of two-component values (points, sizes) as pairs of numbers, with element-wise
// arithmetic. A type takes part by specialising TwoDimensionalElement with its Element type and
// first()/second() accessors. The operators live in this namespace: code outside it brings them
// in with `using namespace tamblin::two_dimensional_operators;`.
#pragma once

#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Size.hpp"

#include <concepts>
#include <utility>

namespace tamblin {

template <class T>
struct TwoDimensionalElement;

template <>
struct TwoDimensionalElement<sys::ui::Point> {
    using Element = double;
    static double& first(sys::ui::Point& point) { return point.x; }
    static double& second(sys::ui::Point& point) { return point.y; }
    static double first(const sys::ui::Point& point) { return point.x; }
    static double second(const sys::ui::Point& point) { return point.y; }
};

template <>
struct TwoDimensionalElement<sys::ui::Size> {
    using Element = double;
    static double& first(sys::ui::Size& size) { return size.width; }
    static double& second(sys::ui::Size& size) { return size.height; }
    static double first(const sys::ui::Size& size) { return size.width; }
    static double second(const sys::ui::Size& size) { return size.height; }
};

template <class T>
concept TwoDimensional = requires { typename TwoDimensionalElement<T>::Element; };

template <TwoDimensional T>
using ElementOf = typename TwoDimensionalElement<T>::Element;

template <TwoDimensional T>
auto first(const T& value) {
    return TwoDimensionalElement<T>::first(value);
}
template <TwoDimensional T>
auto second(const T& value) {
    return TwoDimensionalElement<T>::second(value);
}

// Builds a value from its zero value by assigning both components.
template <TwoDimensional T>
T makeTwoDimensional(ElementOf<T> first, ElementOf<T> second) {
    T value{};
    TwoDimensionalElement<T>::first(value) = first;
    TwoDimensionalElement<T>::second(value) = second;
    return value;
}

namespace two_dimensional_operators {

template <TwoDimensional T>
using Pair = std::pair<ElementOf<T>, ElementOf<T>>;

// value op element
template <TwoDimensional T>
T operator+(const T& l, ElementOf<T> s) {
    return makeTwoDimensional<T>(first(l) + s, second(l) + s);
}
template <TwoDimensional T>
T operator-(const T& l, ElementOf<T> s) {
    return makeTwoDimensional<T>(first(l) - s, second(l) - s);
}
template <TwoDimensional T>
T operator*(const T& l, ElementOf<T> s) {
    return makeTwoDimensional<T>(first(l) * s, second(l) * s);
}
template <TwoDimensional T>
    requires std::floating_point<ElementOf<T>>
T operator/(const T& l, ElementOf<T> s) {
    return makeTwoDimensional<T>(first(l) / s, second(l) / s);
}

// element op value (no - or / with the element on the left)
template <TwoDimensional T>
T operator+(ElementOf<T> s, const T& r) {
    return makeTwoDimensional<T>(s + first(r), s + second(r));
}
template <TwoDimensional T>
T operator*(ElementOf<T> s, const T& r) {
    return makeTwoDimensional<T>(s * first(r), s * second(r));
}

// value op pair
template <TwoDimensional T>
T operator+(const T& l, const Pair<T>& p) {
    return makeTwoDimensional<T>(first(l) + p.first, second(l) + p.second);
}
template <TwoDimensional T>
T operator-(const T& l, const Pair<T>& p) {
    return makeTwoDimensional<T>(first(l) - p.first, second(l) - p.second);
}
template <TwoDimensional T>
T operator*(const T& l, const Pair<T>& p) {
    return makeTwoDimensional<T>(first(l) * p.first, second(l) * p.second);
}
template <TwoDimensional T>
    requires std::floating_point<ElementOf<T>>
T operator/(const T& l, const Pair<T>& p) {
    return makeTwoDimensional<T>(first(l) / p.first, second(l) / p.second);
}

// pair op value
template <TwoDimensional T>
T operator+(const Pair<T>& p, const T& r) {
    return makeTwoDimensional<T>(p.first + first(r), p.second + second(r));
}
template <TwoDimensional T>
T operator*(const Pair<T>& p, const T& r) {
    return makeTwoDimensional<T>(p.first * first(r), p.second * second(r));
}

// value op value of any conforming type with the same element; the result has the left's type
template <TwoDimensional T, TwoDimensional U>
    requires std::same_as<ElementOf<T>, ElementOf<U>>
T operator+(const T& l, const U& r) {
    return makeTwoDimensional<T>(first(l) + first(r), second(l) + second(r));
}
template <TwoDimensional T, TwoDimensional U>
    requires std::same_as<ElementOf<T>, ElementOf<U>>
T operator-(const T& l, const U& r) {
    return makeTwoDimensional<T>(first(l) - first(r), second(l) - second(r));
}
template <TwoDimensional T, TwoDimensional U>
    requires std::same_as<ElementOf<T>, ElementOf<U>>
T operator*(const T& l, const U& r) {
    return makeTwoDimensional<T>(first(l) * first(r), second(l) * second(r));
}
template <TwoDimensional T, TwoDimensional U>
    requires std::same_as<ElementOf<T>, ElementOf<U>> && std::floating_point<ElementOf<T>>
T operator/(const T& l, const U& r) {
    return makeTwoDimensional<T>(first(l) / first(r), second(l) / second(r));
}

} // namespace two_dimensional_operators

} // namespace tamblin
