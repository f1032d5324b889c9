/*
 * Turns JSON replies into solutions, and a step-by-step text into titled steps. The small readers
 * at the top make a missing member and one of the wrong type look alike, so the functions above
 * them need no type checks of their own. solutions() walks the pods and leaves each to
 * solutionsOfPod(). Steps take two calls: stepsText() gets the text out of a reply, and steps()
 * splits what it returned. Nothing is kept between calls, and a reply without usable content ends
 * in a SolutionsError.
 */
#include "Velmora/Solving/WolframReply.hpp"

#include "Velmora/Solving/SolutionsError.hpp"
#include "Velmora/Solving/TextOperations.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>

namespace velmora {

namespace {

// The type is checked first because a lookup by key suits objects only. The result points into the
// node, so it must not be used after the node is gone.
const sys::JSONNode* member(const sys::JSONNode& node, std::string_view key) {
    if (!node.is_object()) {
        return nullptr;
    }
    const auto found = node.find(key);
    return found == node.end() ? nullptr : &*found;
}

// Missing and empty look the same to the caller; code that must tell them apart uses member()
// directly.
std::string textMember(const sys::JSONNode& node, std::string_view key) {
    const auto* value = member(node, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

std::optional<std::int64_t> wholeNumberMember(const sys::JSONNode& node, std::string_view key) {
    const auto* value = member(node, key);
    return value ? sys::Decoder(*value).readInteger() : std::nullopt;
}

const sys::JSONNode* arrayMember(const sys::JSONNode& node, std::string_view key) {
    const auto* value = member(node, key);
    return value && value->is_array() ? value : nullptr;
}

// Given both ends, std::equal answers false for different lengths. The casts are needed because
// std::tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The first matching state wins; its whole input is returned, not just the matched words.
std::optional<std::string> stepsState(const sys::JSONNode& pod) {
    const auto* states = arrayMember(pod, "states");
    if (!states) {
        return std::nullopt;
    }
    for (const auto& state : *states) {
        auto input = textMember(state, "input");
        if (text::contains(input, "Step-by-step")) {
            return input;
        }
    }
    return std::nullopt;
}

// Takes the solution by value as a template, so what one subpod fills in does not leak into the
// next one's.
Solution solutionOfSubpod(const sys::JSONNode& subpod, Solution solution) {
    solution.text = textMember(subpod, "plaintext");
    solution.original = solution.text;
    if (const auto* image = member(subpod, "img")) {
        if (const auto* source = member(*image, "src"); source && source->is_string()) {
            solution.imageUrl = source->get<std::string>();
        }
        const auto width = wholeNumberMember(*image, "width");
        const auto height = wholeNumberMember(*image, "height");
        // A size needs both numbers; with one missing the image keeps its address but gets no
        // size.
        if (width && height) {
            solution.imageSize = Solution::Size{double(*width), double(*height)};
        }
    }
    return solution;
}

// Calls `use` with each line of the text that is not empty.
void forEachLine(std::string_view text, const std::function<void(const std::string&)>& use) {
    std::size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line. In "a\r\nb" the stretch between the two is empty and
        // skipped, so the callback gets "a" and "b". steps() relies on lines not being empty when
        // it looks at their last character.
        const auto end = std::min(text.find_first_of("\r\n", start), text.size());
        if (end > start) {
            use(std::string(text.substr(start, end - start)));
        }
        start = end + 1;
    }
}

// The text without its blanks and line breaks, so that two writings of one answer compare equal.
std::string withoutBlanks(std::string_view text) {
    std::string kept;
    for (const char character : text) {
        if (character != ' ' && character != '\t' && character != '\r' && character != '\n') {
            kept += character;
        }
    }
    return kept;
}

// The title of the answer when it is a step of its own.
constexpr std::string_view answerTitle = "Answer:";

} // namespace

// One subpod gives one solution; several that all have text are joined into one, without their
// images; otherwise each gives its own, so that a subpod with just an image is kept. The id,
// title, query and steps id are the same for all of them.
std::vector<Solution> WolframReply::solutionsOfPod(const sys::JSONNode& pod,
                                                   const std::string& query) {
    Solution shape;
    shape.id = textMember(pod, "id");
    shape.title = textMember(pod, "title");
    shape.queryText = query;
    shape.stepsId = stepsState(pod);

    const auto* subpods = arrayMember(pod, "subpods");
    if (!subpods || subpods->empty()) {
        return {};
    }
    if (subpods->size() == 1) {
        return {solutionOfSubpod(subpods->front(), shape)};
    }
    const bool allHaveText = std::all_of(subpods->begin(), subpods->end(), [](const auto& subpod) {
        return !textMember(subpod, "plaintext").empty();
    });
    if (allHaveText) {
        std::string joined;
        for (const auto& subpod : *subpods) {
            // The separator is the two characters backslash and n, not a line break:
            // WolframParser::parse() splits its lines there. Testing for an empty result finds the
            // first text because none of the texts is empty.
            joined += (joined.empty() ? "" : "\\n") + textMember(subpod, "plaintext");
        }
        shape.text = joined;
        shape.original = joined;
        return {shape};
    }
    std::vector<Solution> solutions;
    for (const auto& subpod : *subpods) {
        solutions.push_back(solutionOfSubpod(subpod, shape));
    }
    return solutions;
}

std::vector<Solution> WolframReply::solutions(const sys::JSONNode& reply,
                                              const std::string& query) {
    const auto* queryResult = member(reply, "queryresult");
    const auto* pods = queryResult ? arrayMember(*queryResult, "pods") : nullptr;
    if (!pods) {
        throw SolutionsError("no solutions");
    }
    std::vector<Solution> solutions;
    for (const auto& pod : *pods) {
        for (auto& solution : solutionsOfPod(pod, query)) {
            // Compares the whole id, so a longer one that merely begins with "Input" is kept. If
            // nothing is left, the result is an empty list, not an error.
            if (!equalsIgnoringCase(solution.id, "Input")) {
                solutions.push_back(std::move(solution));
            }
        }
    }
    return solutions;
}

std::string WolframReply::stepsText(const sys::JSONNode& reply) {
    const auto* queryResult = member(reply, "queryresult");
    const auto* pods = queryResult ? arrayMember(*queryResult, "pods") : nullptr;
    const auto* subpods = pods && !pods->empty() ? arrayMember(pods->front(), "subpods") : nullptr;
    // The emptiness tests come first because front() and back() need an element. Reading the
    // member directly lets an empty text through, while a missing one throws.
    const auto* plaintext =
        subpods && !subpods->empty() ? member(subpods->back(), "plaintext") : nullptr;
    if (!plaintext || !plaintext->is_string()) {
        throw SolutionsError("response is nil");
    }
    return plaintext->get<std::string>();
}

std::vector<SolutionStep> WolframReply::steps(std::string_view plainText) {
    // The service ends its steps with the answer after its prefix; the text after the last
    // prefix is that answer.
    constexpr std::string_view answerPrefix = "Answer: | \n | ";
    const auto lastPrefix = plainText.rfind(answerPrefix);
    const auto withTimes = [](std::string_view piece) {
        return text::replacingAll(piece, "\u00D7", " \\times ");
    };
    const std::string answer = lastPrefix == std::string_view::npos
                                   ? std::string()
                                   : withTimes(plainText.substr(lastPrefix + answerPrefix.size()));
    // Without a prefix the position is npos, and the minimum then takes the whole text as body.
    // Earlier prefixes are removed so that they do not show up as lines.
    const std::string body = withTimes(text::removingAll(
        plainText.substr(0, std::min(lastPrefix, plainText.size())), answerPrefix));

    std::vector<SolutionStep> steps;
    std::string pendingTitle;
    const auto addLine = [&](const std::string& line) {
        // A second heading in a row replaces the first, and the title keeps its colon.
        if (line.back() == ':') {
            pendingTitle = line;
            return;
        }
        // The title gets its plain multiplication sign back, while the line keeps the LaTeX
        // command. Clearing the title afterwards keeps it from being used for the following line
        // too.
        steps.push_back({text::replacingAll(pendingTitle, " \\times ", "\u00D7"), line, line});
        pendingTitle.clear();
    };
    forEachLine(body, addLine);
    // The answer is a step of its own only when the last step does not already show it; as a
    // step of its own it has a title, as every other step has: the heading before it, if any.
    const std::string answerKey = withoutBlanks(answer);
    // Compared without blanks, so a last step "x = 2" already shows the answer "x=2" and no second
    // step is added.
    const bool repeatsLastStep =
        !steps.empty() && withoutBlanks(steps.back().original) == answerKey;
    if (!answerKey.empty() && !repeatsLastStep) {
        if (pendingTitle.empty()) {
            pendingTitle = std::string(answerTitle);
        }
        forEachLine(answer, addLine);
    }
    // Also reached when the text holds nothing but headings. It has to come before the look at the
    // first step.
    if (steps.empty()) {
        throw SolutionsError("No steps");
    }
    if (steps.front().text == "(step-by-step solution unavailable)") {
        throw SolutionsError(steps.front().text);
    }
    return steps;
}

} // namespace velmora
