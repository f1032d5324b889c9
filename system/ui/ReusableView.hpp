// Stands for the platform's reusable list views: collection supplementary views and cells, and
// table cells, which lists dequeue by reuse identifier and prepare before reusing.
#pragma once

#include "system/ui/View.hpp"

#include <string>

namespace sys::ui {

class ReusableView : public View {
public:
    using View::View;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
    // Called before the list hands the view out again.
    virtual void prepareForReuse() {}
    // The size the view wants at `target` width (height when `horizontal`): its constraints'
    // fitting size when it has constraints, else `sizeThatFits`.
    virtual Size preferredSize(Size target, bool horizontal);

private:
    std::string reuseIdentifier_;
};

class CollectionViewCell : public ReusableView {
public:
    using ReusableView::ReusableView;
    void didInit() override;

    std::shared_ptr<View> contentView() const { return contentView_; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    void layoutSubviews() override;
    // The frame a self-sizing cell takes in place of the one its layout proposes (the estimated
    // size at the item's place): here the proposal's place with the size the cell's constraints
    // fit around the proposed size.
    virtual Rect preferredLayoutAttributesFitting(const Rect& proposed);

private:
    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace sys::ui
