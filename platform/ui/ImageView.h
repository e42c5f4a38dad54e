// Stands in for the device's image view: a bitmap filling the view, centred at its own size,
// or scaled to fit inside it. Image views let touches through to what is behind.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/View.h"

#include <memory>
#include <string_view>

namespace platform::ui {

// The bundle's picture of that name, decoded; null when it is missing or does not decode (a
// picture that does not decode draws nothing).
std::shared_ptr<Bitmap const> imageNamed(std::string_view name);

enum class ContentMode { ScaleToFill, Center, AspectFit };

class ImageView : public View {
public:
    explicit ImageView(Rect frame = {}, std::shared_ptr<Bitmap const> image = {});

    char const* kind() const override { return "ImageView"; }
    std::string describe() const override;

    std::shared_ptr<Bitmap const> const& image() const { return m_image; }
    void setImage(std::shared_ptr<Bitmap const> image);
    void setContentMode(ContentMode mode);

protected:
    void drawContent(cairo_t* cr, Size size) override;

private:
    std::shared_ptr<Bitmap const> m_image;
    ContentMode m_mode = ContentMode::ScaleToFill;
};

}  // namespace platform::ui
