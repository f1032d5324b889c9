// Stands for the platform's tab bar item: a controller's title, images and badge in a tab bar.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/Object.hpp"

#include <memory>
#include <optional>
#include <string>

namespace sys::ui {

// Holds values only: a setter stores what it is given and notifies nobody, so whatever draws the
// item has to read it again.
class TabBarItem : public Object {
public:
    TabBarItem() = default;
    // Leaves the selected image null and the badge unset; both have their own setters.
    TabBarItem(std::string title, std::shared_ptr<const Image> image, long tag)
        : title_(std::move(title))
        , image_(std::move(image))
        , tag_(tag) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    std::shared_ptr<const Image> image() const { return image_; }
    void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
    std::shared_ptr<const Image> selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<const Image> image) { selectedImage_ = std::move(image); }
    // No value differs from an empty string, which is still a badge value.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value) { badgeValue_ = std::move(value); }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }

private:
    std::string title_;
    // Shared and const, so several items can use one image and none can change it through here.
    std::shared_ptr<const Image> image_;
    std::shared_ptr<const Image> selectedImage_;
    std::optional<std::string> badgeValue_;
    long tag_ = 0;
};

} // namespace sys::ui
