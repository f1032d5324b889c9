// The section of a text solution without steps: its title and its formula.
#pragma once

#include "Velmora/Solutions/SectionPresenter.hpp"

#include <string>

namespace velmora {

class SolutionSectionPresenter : public SectionPresenter {
public:
    SolutionSectionPresenter(std::string title, std::string latex, std::string original);
    const std::vector<SectionRow>& entities() const override { return entities_; }

private:
    std::vector<SectionRow> entities_;
};

} // namespace velmora
