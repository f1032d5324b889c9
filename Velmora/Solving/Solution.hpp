// One answer block of a solved problem: a pod, or a subpod of a pod, of the answer service.
#pragma once

#include <optional>
#include <string>

namespace velmora {

struct Solution {
    struct Size {
        double width = 0;
        double height = 0;
        friend bool operator==(const Size&, const Size&) = default;
    };

    std::string id;        // the pod id ("Input", "Result", "Solution", ...)
    std::string title;     // the pod title, shown as the section header
    std::string text;      // plain text, replaced by display LaTeX unless an image
    std::string original;  // the plain text exactly as received
    std::string queryText; // the problem text that produced this solution
    std::optional<std::string> imageUrl;
    std::optional<Size> imageSize;      // present only when the reply gives width and height
    std::optional<std::string> stepsId; // the pod state that asks for the step-by-step solution

    // True when the solution is shown as its picture: it has a picture size and either no text
    // or the id of a pod that is a picture by nature.
    bool isImageSolution() const;
};

} // namespace velmora
