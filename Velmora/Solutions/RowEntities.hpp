// The rows of a solution list: plain values made by the section presenters, each shown by one
// cell kind. Only the image row changes in place, since its download outlives cell reuse.
#pragma once

#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/geometry/Size.hpp"

#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace velmora {

class SolutionImageCell;

struct HeaderEntity {
    const std::string title;
};

struct SolutionTextEntity {
    const std::string latex;
    const std::string original;
};

struct SolutionImageEntity {
    std::shared_ptr<const sys::ui::Image> image;
    std::optional<sys::ui::Size> imageSize;
    // The cell that shows the row now, if any.
    std::weak_ptr<SolutionImageCell> cell;
    bool loadingFailed = false;
};

struct SeeStepsButtonEntity {
    enum class State { collapsed = 0, loading = 1, expanded = 2 };
    const State state;
};

struct StepEntity {
    std::string number;
    std::optional<std::string> description;
    std::string latex;
    std::string original;

    StepEntity(std::string number_, std::optional<std::string> description_, std::string latex_,
               std::string original_)
        : number(std::move(number_))
        , description(std::move(description_))
        , latex(std::move(latex_))
        , original(std::move(original_)) {}
    /// Keys "number", "description" (absent when missing), "latex", "original".
    explicit StepEntity(const sys::Decoder& decoder);
    void encode(sys::Encoder& encoder) const;

    friend bool operator==(const StepEntity&, const StepEntity&) = default;
};

/// One row of a section: exactly one of the five entity kinds.
using SectionRow = std::variant<std::shared_ptr<HeaderEntity>, std::shared_ptr<SolutionTextEntity>,
                                std::shared_ptr<SolutionImageEntity>,
                                std::shared_ptr<SeeStepsButtonEntity>, std::shared_ptr<StepEntity>>;

/// The entity of kind `T` in the row, or null.
template <class T>
std::shared_ptr<T> rowEntity(const SectionRow& row) {
    if (const auto* held = std::get_if<std::shared_ptr<T>>(&row)) {
        return *held;
    }
    return nullptr;
}

} // namespace velmora
