// A section of a solution list: the presenter that owns its rows, and what it tells the list.
#pragma once

#include "Velmora/Solutions/RowEntities.hpp"

#include <vector>

namespace velmora {

class SectionPresenter {
public:
    virtual ~SectionPresenter() = default;
    /// The rows in display order; every change replaces the whole list.
    virtual const std::vector<SectionRow>& entities() const = 0;
};

enum class SectionChange {
    updated = 0,     // rows replaced because loading started or ended
    stepsShown = 1,  // the steps were put into the section's rows
    stepsHidden = 2, // the steps were taken out again
};

class SectionPresenterDelegate {
public:
    virtual ~SectionPresenterDelegate() = default;
    /// The presenter replaced its rows.
    virtual void sectionDidChange(SectionPresenter& presenter, SectionChange change) = 0;
};

} // namespace velmora
