// One identifier of the identifier set: how it came about, its machine name, its value and its
// display name.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace torvportello::Portello {

struct Id {
    // Codes as its raw text.
    class CreationType {
    public:
        enum Case {
            notApplicable, // "not_applicable": platform and caller-supplied identifiers
            justGenerated, // "just_generated": no stored copy was found, a new value was made
            readFromFile,  // "read_from_file": a stored copy was found, in whichever store
        };

        constexpr CreationType(Case value)
            : case_(value) {}
        // Throws sys::DecodingError (dataCorrupted) for any other text.
        explicit CreationType(const sys::Decoder& decoder);

        static std::optional<CreationType> fromRawValue(std::string_view rawValue);
        std::string_view rawValue() const;
        constexpr Case value() const { return case_; }
        void encode(sys::Encoder& encoder) const { encoder.encode(std::string(rawValue())); }

        friend constexpr bool operator==(CreationType, CreationType) = default;

    private:
        Case case_;
    };

    CreationType creation;
    std::string name;
    std::string id;
    std::string humanReadableName;

    // For callers that need some value.
    static Id sample() { return Id{CreationType::notApplicable, "name", "id", "name"}; }

    friend bool operator==(const Id&, const Id&) = default;
};

} // namespace torvportello::Portello
