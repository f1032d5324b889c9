// Hides the concrete type of an encodable value so values of different types are stored and
// encoded alike; encoding gives exactly the wrapped value's output.
#pragma once

#include "system/foundation/Encoder.hpp"

#include <memory>
#include <type_traits>

namespace tamblin {

class AnyEncodable {
public:
    // Copying an AnyEncodable takes over its wrapped value instead of wrapping it again.
    template <class Encodable>
        requires(!std::same_as<std::remove_cvref_t<Encodable>, AnyEncodable>)
    explicit AnyEncodable(Encodable value)
        : encodable_(std::make_shared<const Holder<Encodable>>(std::move(value))) {}

    void encode(sys::Encoder& encoder) const { encodable_->encode(encoder); }

private:
    struct Erased {
        virtual ~Erased() = default;
        virtual void encode(sys::Encoder& encoder) const = 0;
    };
    template <class Encodable>
    struct Holder final : Erased {
        explicit Holder(Encodable value)
            : value(std::move(value)) {}
        void encode(sys::Encoder& encoder) const override { encoder.encode(value); }
        Encodable value;
    };

    std::shared_ptr<const Erased> encodable_;
};

} // namespace tamblin
