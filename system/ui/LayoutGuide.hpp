// Stands for the platform's layout guide: a rectangle in a view that constraints can use like a
// view; the safe-area and margins guides follow the view's safe area and layout margins.
#pragma once

#include "system/ui/LayoutAnchor.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/geometry/Rect.hpp"

#include <memory>

namespace sys::ui {

class View;

class LayoutGuide : public Object {
public:
    enum class Kind { custom, safeArea, margins };

    explicit LayoutGuide(Kind kind = Kind::custom)
        : kind_(kind) {}
    ~LayoutGuide() override { namingConstraints_.release(this); }

    Kind kind() const { return kind_; }
    std::shared_ptr<View> owningView() const { return owningView_.lock(); }
    void setOwningView(const std::shared_ptr<View>& view) { owningView_ = view; }
    // The guide's rectangle in its view's coordinates: the safe area, the margins' area, or
    // what the constraints made of a custom guide at the last layout.
    Rect layoutFrame() const;
    void setSolvedFrame(const Rect& frame) { solvedFrame_ = frame; }

    XAxisAnchor leadingAnchor() { return {this, LayoutAttribute::leading}; }
    XAxisAnchor trailingAnchor() { return {this, LayoutAttribute::trailing}; }
    XAxisAnchor leftAnchor() { return {this, LayoutAttribute::left}; }
    XAxisAnchor rightAnchor() { return {this, LayoutAttribute::right}; }
    XAxisAnchor centerXAnchor() { return {this, LayoutAttribute::centerX}; }
    YAxisAnchor topAnchor() { return {this, LayoutAttribute::top}; }
    YAxisAnchor bottomAnchor() { return {this, LayoutAttribute::bottom}; }
    YAxisAnchor centerYAnchor() { return {this, LayoutAttribute::centerY}; }
    DimensionAnchor widthAnchor() { return {this, LayoutAttribute::width}; }
    DimensionAnchor heightAnchor() { return {this, LayoutAttribute::height}; }

private:
    // They keep the list of the constraints that name the guide.
    friend class LayoutConstraint;
    friend class View;
    Kind kind_;
    std::weak_ptr<View> owningView_;
    Rect solvedFrame_;
    NamingConstraints namingConstraints_;
};

} // namespace sys::ui
