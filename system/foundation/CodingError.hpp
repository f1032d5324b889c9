// Stands for the platform's coding errors: typed decoding and encoding failures that carry the
// coding path at which they happened.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sys {

// One step of a coding path: a member name, or an element index (with the text "Index <n>").
struct CodingKey {
    std::string stringValue;
    std::optional<int> intValue;

    static CodingKey index(int i) { return {"Index " + std::to_string(i), i}; }
    friend bool operator==(const CodingKey&, const CodingKey&) = default;
};

using CodingPath = std::vector<CodingKey>;

// The path as dotted text, for messages: "settings.items.Index 2.name".
std::string describe(const CodingPath& path);

class DecodingError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    // typeName names the expected type (typeMismatch, valueNotFound); key the missing key.
    DecodingError(Kind kind, CodingPath codingPath, std::string debugDescription,
                  std::string typeName = {}, std::optional<CodingKey> key = std::nullopt);

    Kind kind() const { return kind_; }
    const CodingPath& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }
    const std::string& typeName() const { return typeName_; }
    const std::optional<CodingKey>& key() const { return key_; }

private:
    Kind kind_;
    CodingPath codingPath_;
    std::string debugDescription_;
    std::string typeName_;
    std::optional<CodingKey> key_;
};

class EncodingError : public std::runtime_error {
public:
    EncodingError(CodingPath codingPath, std::string debugDescription);

    const CodingPath& codingPath() const { return codingPath_; }
    const std::string& debugDescription() const { return debugDescription_; }

private:
    CodingPath codingPath_;
    std::string debugDescription_;
};

} // namespace sys
