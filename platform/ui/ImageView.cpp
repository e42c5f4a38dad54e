#include "platform/ui/ImageView.h"

#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/Drawing.h"

#include <algorithm>

namespace platform::ui {

std::shared_ptr<Bitmap const> imageNamed(std::string_view name) {
    std::optional<std::string> const path = bundleLookup("", name);
    if (!path)
        return nullptr;
    Bitmap bitmap = decodeImageFile(*path);
    if (bitmap.empty())
        return nullptr;
    return std::make_shared<Bitmap const>(std::move(bitmap));
}

ImageView::ImageView(Rect frame, std::shared_ptr<Bitmap const> image)
    : View(frame), m_image(std::move(image)) {
    setUserInteractionEnabled(false);
}

std::string ImageView::describe() const {
    std::string text = View::describe();
    if (!text.empty())
        text += " ";
    if (!m_image || m_image->empty())
        return text + "no image";
    return text + "image " + std::to_string(m_image->width) + "x" + std::to_string(m_image->height);
}

void ImageView::setImage(std::shared_ptr<Bitmap const> image) {
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    setNeedsDisplay();
}

void ImageView::drawContent(cairo_t* cr, Size size) {
    if (!m_image || m_image->empty())
        return;
    auto const width = static_cast<float>(m_image->width);
    auto const height = static_cast<float>(m_image->height);
    Rect area{0, 0, size.width, size.height};
    if (m_mode == ContentMode::Center) {
        area = {(size.width - width) / 2, (size.height - height) / 2, width, height};
    } else if (m_mode == ContentMode::AspectFit) {
        float const scale = std::min(size.width / width, size.height / height);
        area = {(size.width - width * scale) / 2, (size.height - height * scale) / 2, width * scale,
                height * scale};
    }
    drawBitmap(cr, *m_image, area);
}

}  // namespace platform::ui
