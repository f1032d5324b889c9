// Types made from downloaded bytes: DataInitializable<T>::make(data) answers a T or throws
// RemoteContentError::nilContentFromData. Text is provided (the bytes as UTF-8); a type adds
// itself by specialising the template.
#pragma once

#include "system/foundation/Data.hpp"

#include <concepts>
#include <string>

namespace tamblin {

template <class T>
struct DataInitializable;

template <>
struct DataInitializable<std::string> {
    // Bytes that are not valid UTF-8 fail.
    static std::string make(const sys::Data& data);
};

template <class T>
concept DataInitializableType = requires(const sys::Data& data) {
    { DataInitializable<T>::make(data) } -> std::same_as<T>;
};

} // namespace tamblin
