// Stands for the platform's system symbol images: a view that draws the symbol of a name from a
// small built-in table as a shape in its colour, as large as fits its bounds and centred in
// them. A name the table lacks draws nothing.
#pragma once

#include "system/ui/View.hpp"
#include "system/ui/geometry/Color.hpp"

#include <string>

namespace sys::ui::declarative {

class SymbolImageView : public View {
public:
    explicit SymbolImageView(std::string name);

    const std::string& name() const { return name_; }
    // Whether the table holds a symbol of that name.
    static bool isKnown(const std::string& name);

    Color color() const { return color_; }
    void setColor(Color color);

    void layoutSubviews() override;

protected:
    std::shared_ptr<Layer> makeLayer() const override;

private:
    void updateShape();

    std::string name_;
    Color color_ = Color::black();
};

} // namespace sys::ui::declarative
