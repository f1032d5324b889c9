#include "system/ui/graphics/ViewRenderer.hpp"

#include "system/ui/Button.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/PageControl.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/ShapeLayer.hpp"
#include "system/ui/Switch.hpp"
#include "system/ui/TextField.hpp"
#include "system/ui/TextView.hpp"
#include "system/ui/graphics/DrawingContextImpl.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sys::ui {

namespace {

bool isVisible(const std::optional<Color>& color, bool dark) {
    return color && color->resolved(dark).rgba().alpha > 0;
}

void setColor(cairo_t* cairo, const Color& color, bool dark, double alpha = 1) {
    const auto c = color.resolved(dark).rgba();
    cairo_set_source_rgba(cairo, c.red, c.green, c.blue, c.alpha * alpha);
}

// The layer's bounds with the corners of `corners` rounded by `radius`.
void appendCorneredRect(cairo_t* cairo, const Rect& rect, double radius, unsigned corners) {
    const double x = rect.minX();
    const double y = rect.minY();
    const double w = rect.width();
    const double h = rect.height();
    const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    const auto cornerRadius = [&](unsigned corner) { return (corners & corner) ? r : 0.0; };
    constexpr double quarter = std::numbers::pi / 2;
    cairo_new_sub_path(cairo);
    const double topLeft = cornerRadius(minXMinYCorner);
    const double topRight = cornerRadius(maxXMinYCorner);
    const double bottomRight = cornerRadius(maxXMaxYCorner);
    const double bottomLeft = cornerRadius(minXMaxYCorner);
    cairo_arc(cairo, x + w - topRight, y + topRight, topRight, -quarter, 0);
    cairo_arc(cairo, x + w - bottomRight, y + h - bottomRight, bottomRight, 0, quarter);
    cairo_arc(cairo, x + bottomLeft, y + h - bottomLeft, bottomLeft, quarter, 2 * quarter);
    cairo_arc(cairo, x + topLeft, y + topLeft, topLeft, 2 * quarter, 3 * quarter);
    cairo_close_path(cairo);
}

void appendLayerShape(cairo_t* cairo, const Layer& layer) {
    appendCorneredRect(cairo, layer.bounds(), layer.cornerRadius(), layer.maskedCorners());
}

// Fills the band of `width` inside `rect`, following its corners.
void fillBand(cairo_t* cairo, const Rect& rect, double radius, unsigned corners, double width) {
    cairo_new_path(cairo);
    appendCorneredRect(cairo, rect, radius, corners);
    const Rect inner = rect.insetBy(width, width);
    if (!inner.isNull()) {
        appendCorneredRect(cairo, inner, std::max(0.0, radius - width), corners);
    }
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cairo);
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
}

// Three passes of a box blur over an alpha plane approach a Gaussian blur.
void blur(std::vector<std::uint8_t>& plane, int width, int height, int stride, int radius) {
    if (radius <= 0) {
        return;
    }
    std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(width, height)));
    const auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                int sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    sum += (k >= 0 && k < length) ? at(i, k) : 0;
                }
                for (int k = 0; k < length; ++k) {
                    line[static_cast<std::size_t>(k)] =
                        static_cast<std::uint8_t>(sum / (2 * radius + 1));
                    const int out = k - radius;
                    const int in = k + radius + 1;
                    sum -= out >= 0 ? at(i, out) : 0;
                    sum += in < length ? at(i, in) : 0;
                }
                for (int k = 0; k < length; ++k) {
                    at(i, k) = line[static_cast<std::size_t>(k)];
                }
            }
        }
    };
    std::uint8_t* data = plane.data();
    pass(height, width, [&](int row, int k) -> std::uint8_t& {
        return data[static_cast<std::size_t>(row) * stride + k];
    });
    pass(width, height, [&](int column, int k) -> std::uint8_t& {
        return data[static_cast<std::size_t>(k) * stride + column];
    });
}

void drawShadow(cairo_t* cairo, const Layer& layer, bool dark) {
    if (!layer.shadowColor() || layer.shadowOpacity() <= 0) {
        return;
    }
    // The shadow falls from the shadow path, or else from the layer's background shape.
    const bool hasShape = layer.shadowPath() || isVisible(layer.backgroundColor(), dark);
    if (!hasShape) {
        return;
    }
    cairo_save(cairo);
    cairo_translate(cairo, layer.shadowOffset().width, layer.shadowOffset().height);
    cairo_new_path(cairo);
    if (layer.shadowPath()) {
        appendPath(cairo, *layer.shadowPath());
    } else {
        appendLayerShape(cairo, layer);
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    double x1, y1, x2, y2;
    cairo_fill_extents(cairo, &x1, &y1, &x2, &y2);
    cairo_user_to_device(cairo, &x1, &y1);
    cairo_user_to_device(cairo, &x2, &y2);
    cairo_path_t* path = cairo_copy_path(cairo);
    const double deviceScale = std::sqrt(std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
    const double sigma = layer.shadowRadius() * deviceScale / 2;
    const int pad = static_cast<int>(std::ceil(3 * sigma)) + 1;
    const int left = static_cast<int>(std::floor(std::min(x1, x2))) - pad;
    const int top = static_cast<int>(std::floor(std::min(y1, y2))) - pad;
    const int width = static_cast<int>(std::ceil(std::abs(x2 - x1))) + 2 * pad + 1;
    const int height = static_cast<int>(std::ceil(std::abs(y2 - y1))) + 2 * pad + 1;

    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* shape = cairo_create(alpha);
    cairo_translate(shape, -left, -top);
    cairo_transform(shape, &matrix);
    cairo_append_path(shape, path);
    cairo_fill(shape);
    cairo_destroy(shape);
    cairo_path_destroy(path);
    cairo_surface_flush(alpha);
    const int stride = cairo_image_surface_get_stride(alpha);
    std::uint8_t* data = cairo_image_surface_get_data(alpha);
    std::vector<std::uint8_t> plane(data, data + static_cast<std::size_t>(stride) * height);
    blur(plane, width, height, stride, static_cast<int>(std::lround(sigma)));
    std::copy(plane.begin(), plane.end(), data);
    cairo_surface_mark_dirty(alpha);

    cairo_identity_matrix(cairo);
    setColor(cairo, *layer.shadowColor(), dark, std::clamp(layer.shadowOpacity(), 0.0, 1.0));
    cairo_mask_surface(cairo, alpha, left, top);
    cairo_surface_destroy(alpha);
    cairo_restore(cairo);
}

// Background, gradient, shape or a layer class's own drawing: what the layer itself paints,
// below its sublayers.
void drawLayerBody(cairo_t* cairo, const Layer& layer, DrawingContext& context) {
    const bool dark = context.isDark();
    if (isVisible(layer.backgroundColor(), dark)) {
        cairo_new_path(cairo);
        appendLayerShape(cairo, layer);
        setColor(cairo, *layer.backgroundColor(), dark);
        cairo_fill(cairo);
    }
    if (const auto* gradient = dynamic_cast<const GradientLayer*>(&layer)) {
        if (gradient->colors() && !gradient->colors()->empty()) {
            const Size size = layer.bounds().size;
            cairo_save(cairo);
            cairo_new_path(cairo);
            appendLayerShape(cairo, layer);
            cairo_clip(cairo);
            const Point start{gradient->startPoint().x * size.width,
                              gradient->startPoint().y * size.height};
            const Point end{gradient->endPoint().x * size.width,
                            gradient->endPoint().y * size.height};
            context.drawGradient(*gradient->colors(),
                                 gradient->locations().value_or(std::vector<double>{}), start, end,
                                 gradient->type());
            cairo_restore(cairo);
        }
    }
    if (const auto* shape = dynamic_cast<const ShapeLayer*>(&layer)) {
        if (shape->path()) {
            if (isVisible(shape->fillColor(), dark)) {
                context.fill(*shape->path(), *shape->fillColor());
            }
            if (isVisible(shape->strokeColor(), dark) && shape->lineWidth() > 0) {
                context.stroke(*shape->path(), *shape->strokeColor(), shape->lineWidth());
            }
        }
    }
    layer.drawInContext(context);
}

void drawBorder(cairo_t* cairo, const Layer& layer, bool dark) {
    const double width = layer.borderWidth();
    if (width <= 0 || !isVisible(layer.borderColor(), dark)) {
        return;
    }
    // The border lies inside the bounds, following the corners.
    setColor(cairo, *layer.borderColor(), dark);
    fillBand(cairo, layer.bounds(), layer.cornerRadius(), layer.maskedCorners(), width);
}

// Limits drawing to the layer's rounded bounds when it clips its contents and sublayers.
void clipToBounds(cairo_t* cairo, const Layer& layer) {
    if (layer.masksToBounds()) {
        cairo_new_path(cairo);
        appendLayerShape(cairo, layer);
        cairo_clip(cairo);
    }
}

// Limits drawing to the shape of the layer's mask, which cuts the whole layer: shadow, body,
// contents, sublayers and border.
void clipToMask(cairo_t* cairo, const Layer& layer) {
    if (const std::shared_ptr<Layer> mask = layer.mask()) {
        cairo_new_path(cairo);
        const auto* shape = dynamic_cast<const ShapeLayer*>(mask.get());
        cairo_save(cairo);
        cairo_translate(cairo, mask->frame().minX(), mask->frame().minY());
        if (shape && shape->path()) {
            appendPath(cairo, *shape->path());
        } else {
            appendLayerShape(cairo, *mask);
        }
        cairo_restore(cairo); // keeps the path, drops the translation
        cairo_clip(cairo);
    }
}

// The whole layer within its mask: shadow, body, then `inside` (content and sublayers,
// clipped), then border.
template <class Inside>
void composeLayer(const Layer& layer, DrawingContext& context, Inside inside) {
    cairo_t* cairo = context.impl().cairo;
    const bool dark = context.isDark();
    cairo_save(cairo);
    clipToMask(cairo, layer);
    drawShadow(cairo, layer, dark);
    context.drawTransparencyGroup(std::clamp(layer.opacity(), 0.0, 1.0), [&] {
        drawLayerBody(cairo, layer, context);
        cairo_save(cairo);
        clipToBounds(cairo, layer);
        inside();
        cairo_restore(cairo);
        context.setDark(dark);
        drawBorder(cairo, layer, dark);
    });
    cairo_restore(cairo);
}

// Moves the origin to the top-left corner of a view or layer of `size` centred on `center` and
// transformed about that centre, as the platform places it in its superview.
void placeAt(DrawingContext& context, Point center, const AffineTransform& transform, Size size) {
    context.translate(center.x, center.y);
    context.concatenate(transform);
    context.translate(-size.width / 2, -size.height / 2);
}

void drawSublayers(const Layer& layer, DrawingContext& context) {
    for (const std::shared_ptr<Layer>& sublayer : layer.sublayers()) {
        if (sublayer->isHidden() || sublayer->opacity() < 0.01) {
            continue;
        }
        context.saveState();
        placeAt(context, sublayer->position(), sublayer->affineTransform(),
                sublayer->bounds().size);
        drawLayer(*sublayer, context);
        context.restoreState();
    }
}

// Applies an alignment and line-break mode to the runs that have no paragraph style.
AttributedString withParagraphDefaults(AttributedString text, TextAlignment alignment,
                                       LineBreakMode mode) {
    text.modifyAttributes(0, text.length(), [&](TextAttributes& attributes) {
        if (!attributes.paragraphStyle) {
            ParagraphStyle style;
            style.alignment = alignment;
            style.lineBreakMode = mode;
            attributes.paragraphStyle = style;
        }
    });
    return text;
}

void drawLabel(const Label& label, DrawingContext& context) {
    const auto text = label.attributedText();
    if (!text || text->empty()) {
        return;
    }
    const Size bounds = label.bounds().size;
    const Font font = label.font();
    const Font shown = label.displayedFont();
    AttributedString content =
        withParagraphDefaults(*text, label.textAlignment(), label.lineBreakMode());
    if (shown.pointSize() != font.pointSize() && font.pointSize() > 0) {
        content = scaledText(content, font, shown.pointSize() / font.pointSize());
    }
    const TextContainer container{bounds.width, label.numberOfLines(), label.lineBreakMode()};
    // A disabled label dims all its text, runs with colours of their own included.
    context.drawTransparencyGroup(label.isEnabled() ? 1 : 0.35, [&] {
        context.drawTextCentred(content, shown, Point{0, 0}, bounds.height, container,
                                label.textColor());
    });
}

// The field's border style as the platform draws it: a white box (dark grey in the dark) with
// rounded corners and a light edge, a thin line in the text colour, or a grey bezel line.
void drawTextFieldBorder(const TextField& field, DrawingContext& context) {
    cairo_t* cairo = context.impl().cairo;
    const bool dark = context.isDark();
    const Rect bounds{{0, 0}, field.bounds().size};
    switch (field.borderStyle()) {
    case TextBorderStyle::none:
        return;
    case TextBorderStyle::roundedRect: {
        constexpr double radius = 5;
        cairo_new_path(cairo);
        appendCorneredRect(cairo, bounds, radius, allCorners);
        setColor(cairo, Color::dynamic(Color::white(), Color::sRGB(0.11, 0.11, 0.12, 1)), dark);
        cairo_fill(cairo);
        setColor(cairo,
                 Color::dynamic(Color::sRGB(0.8, 0.8, 0.8, 1), Color::sRGB(0.3, 0.3, 0.32, 1)),
                 dark);
        fillBand(cairo, bounds, radius, allCorners, 0.5);
        return;
    }
    case TextBorderStyle::line:
        setColor(cairo, Color::dynamic(Color::black(), Color::white()), dark);
        fillBand(cairo, bounds, 0, allCorners, 1);
        return;
    case TextBorderStyle::bezel:
        setColor(cairo, Color::sRGB(0.5, 0.5, 0.5, 1), dark);
        fillBand(cairo, bounds, 0, allCorners, 1);
        return;
    }
}

void drawTextField(const TextField& field, DrawingContext& context) {
    drawTextFieldBorder(field, context);
    const Size bounds = field.bounds().size;
    const bool showsPlaceholder = field.text().empty();
    std::string shown = field.text();
    if (field.isSecureTextEntry()) {
        std::string dots;
        for (const char c : shown) {
            if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
                dots += "\u2022";
            }
        }
        shown = dots;
    }
    if (showsPlaceholder) {
        shown = field.placeholder().value_or("");
    }
    if (shown.empty()) {
        return;
    }
    const double inset = field.borderStyle() == TextBorderStyle::none ? 0 : 7;
    const AttributedString text = withParagraphDefaults(
        AttributedString(shown), field.textAlignment(), LineBreakMode::byClipping);
    const TextContainer container{bounds.width - 2 * inset, 1, LineBreakMode::byClipping};
    const Color color = showsPlaceholder ? Color::sRGB(0.24, 0.24, 0.26, 0.3) : field.textColor();
    context.drawTextCentred(text, field.font(), Point{inset, 0}, bounds.height, container, color);
}

void drawTextView(const TextView& view, DrawingContext& context) {
    if (view.attributedText().empty()) {
        return;
    }
    const double linePadding = view.lineFragmentPadding();
    const EdgeInsets inset = view.textContainerInset();
    const Rect bounds = view.bounds();
    const double width = bounds.width() - inset.left - inset.right - 2 * linePadding;
    // The text scrolls with the view's content offset, the origin of its bounds.
    context.drawText(view.attributedText(), view.font(),
                     Point{inset.left + linePadding - bounds.minX(), inset.top - bounds.minY()},
                     TextContainer{width, 0, {}}, view.textColor());
}

// A switch: a capsule in the on tint (grey when off) with a knob in the thumb tint (white
// unless set) at its end; a disabled one is drawn at half opacity, as the platform dims it.
void drawSwitch(const Switch& control, DrawingContext& context) {
    cairo_t* cairo = context.impl().cairo;
    const Rect bounds = control.bounds();
    const double h = bounds.height();
    const Color track = control.isOn()
                            ? control.onTintColor().value_or(Color::sRGB(0.2, 0.78, 0.35, 1))
                            : Color::sRGB(0.47, 0.47, 0.5, 0.16);
    context.drawTransparencyGroup(control.isEnabled() ? 1 : 0.5, [&] {
        cairo_new_path(cairo);
        appendCorneredRect(cairo, bounds, h / 2, allCorners);
        setColor(cairo, track, context.isDark());
        cairo_fill(cairo);
        const double knob = h / 2 - 2;
        const double x = control.isOn() ? bounds.width() - 2 - knob : 2 + knob;
        cairo_new_path(cairo);
        cairo_arc(cairo, x, h / 2, knob, 0, 2 * std::numbers::pi);
        setColor(cairo, control.thumbTintColor().value_or(Color::white()), context.isDark());
        cairo_fill(cairo);
    });
}

// A page control: its row of dots (7 points wide, 16 apart) centred in its bounds, the current
// one in the current-page tint (white unless set), the others in the page tint (white at 0.3
// unless set).
void drawPageControl(const PageControl& control, DrawingContext& context) {
    const long pages = control.numberOfPages();
    if (pages <= 0) {
        return;
    }
    cairo_t* cairo = context.impl().cairo;
    const Rect bounds = control.bounds();
    const double first = bounds.width() / 2 - 16.0 * static_cast<double>(pages - 1) / 2;
    for (long page = 0; page < pages; ++page) {
        const Color color =
            page == control.currentPage()
                ? control.currentPageIndicatorTintColor().value_or(Color::white())
                : control.pageIndicatorTintColor().value_or(Color::sRGB(1, 1, 1, 0.3));
        cairo_new_path(cairo);
        cairo_arc(cairo, first + 16.0 * static_cast<double>(page), bounds.height() / 2, 3.5, 0,
                  2 * std::numbers::pi);
        setColor(cairo, color, context.isDark());
        cairo_fill(cairo);
    }
}

// What a view class draws of its own, above its layer's body and below its subviews.
void drawContent(const View& view, DrawingContext& context) {
    if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
        if (const auto image = imageView->displayedImage()) {
            context.drawImage(*image, imageView->imageRect());
        }
    } else if (const auto* label = dynamic_cast<const Label*>(&view)) {
        drawLabel(*label, context);
    } else if (const auto* field = dynamic_cast<const TextField*>(&view)) {
        drawTextField(*field, context);
    } else if (const auto* textView = dynamic_cast<const TextView*>(&view)) {
        drawTextView(*textView, context);
    } else if (const auto* control = dynamic_cast<const Switch*>(&view)) {
        drawSwitch(*control, context);
    } else if (const auto* pageControl = dynamic_cast<const PageControl*>(&view)) {
        drawPageControl(*pageControl, context);
    } else if (const auto* button = dynamic_cast<const Button*>(&view)) {
        if (const auto background = button->currentBackgroundImage()) {
            context.drawImage(*background, Rect{{0, 0}, view.bounds().size});
        }
    }
    view.draw(context);
}

void drawView(const View& view, DrawingContext& context, bool positioned) {
    if (view.isHidden() || view.alpha() < 0.01) {
        return;
    }
    const bool dark = view.traitCollection().userInterfaceStyle == UserInterfaceStyle::dark;
    context.saveState();
    context.setDark(dark);
    const Rect bounds = view.bounds();
    if (positioned) {
        placeAt(context, view.center(), view.transform(), bounds.size);
    }
    const Layer& layer = *view.layer();
    composeLayer(layer, context, [&] {
        drawContent(view, context);
        // Sublayers and subviews sit in the bounds' coordinates: a scrolled view moves them.
        context.translate(-bounds.minX(), -bounds.minY());
        drawSublayers(layer, context);
        for (const std::shared_ptr<View>& subview : view.subviews()) {
            drawView(*subview, context, true);
        }
    });
    context.restoreState();
}

// Whether the view's own background paints every pixel of its picture at `scale` opaquely
// (`drawView` starts with it), so that the picture's buffer need not be cleared first: a
// visible, fully opaque view without a mask, whose square-cornered background (its layer's
// bounds, from the picture's corner) reaches past the last row and column of pixels.
bool paintsEveryPixel(const View& view, double scale) {
    const Layer& layer = *view.layer();
    const Rect bounds = layer.bounds();
    const bool dark = view.traitCollection().userInterfaceStyle == UserInterfaceStyle::dark;
    const auto background = layer.backgroundColor();
    const bool roundsCorners = layer.cornerRadius() > 0 && layer.maskedCorners() != 0;
    const auto covers = [scale](double length) {
        return length * scale >= static_cast<double>(std::lround(length * scale));
    };
    return !view.isHidden() && view.alpha() >= 1 && layer.opacity() >= 1 && !layer.mask() &&
           background && background->resolved(dark).rgba().alpha >= 1 && !roundsCorners &&
           covers(bounds.width()) && covers(bounds.height());
}

} // namespace

void drawLayer(const Layer& layer, DrawingContext& context) {
    composeLayer(layer, context, [&] { drawSublayers(layer, context); });
}

void drawViewHierarchy(const View& view, DrawingContext& context) {
    drawView(view, context, false);
}

Image render(View& view, double scale) {
    view.layoutIfNeeded();
    const double drawnScale = scale > 0 ? scale : Screen::main().scale();
    const ImageRenderer renderer(view.bounds().size, drawnScale);
    const auto draw = [&](DrawingContext& context) { drawViewHierarchy(view, context); };
    return paintsEveryPixel(view, drawnScale) ? renderer.opaqueImage(draw) : renderer.image(draw);
}

} // namespace sys::ui
