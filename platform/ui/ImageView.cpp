/*
 * Picks one bitmap from an animation list, a highlighted picture or a plain one, and paints it
 * into the view stretched, centred or fitted. Drawing and the text description both ask
 * shownImage, so the choice is made in one place. Animation is a chain of single timers on the
 * window's loop: each step advances the index, asks for a redraw and books the next. A generation
 * counter tells a step whether it still belongs to the current chain.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Window.h"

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
    std::shared_ptr<Bitmap const> const image = shownImage();
    if (!image || image->empty())
        return text + "no image";
    text += "image " + std::to_string(image->width) + "x" + std::to_string(image->height);
    if (m_animatingImages)
        text += " animating";
    return text;
}

void ImageView::setImage(std::shared_ptr<Bitmap const> image) {
    m_image = std::move(image);
    setNeedsDisplay();
}

void ImageView::setContentMode(ContentMode mode) {
    m_mode = mode;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(std::shared_ptr<Bitmap const> image) {
    m_highlightedImage = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Bitmap const>> images) {
    m_animationImages = std::move(images);
    m_imageIndex = 0;
    // A running cycle is booked again because the step length depends on the number of pictures,
    // and because an empty list may have ended the chain.
    if (m_animatingImages)
        scheduleNextImage();
    setNeedsDisplay();
}

void ImageView::setAnimationDuration(double seconds) {
    // Zero, negative and NaN lengths all end up as 0, which scheduleNextImage reads as a thirtieth
    // of a second per picture.
    m_animationSeconds = seconds > 0 ? seconds : 0;
}

void ImageView::startAnimating() {
    m_animatingImages = true;
    m_imageIndex = 0;
    scheduleNextImage();
    setNeedsDisplay();
}

void ImageView::stopAnimating() {
    m_animatingImages = false;
    // The pending step checks the generation and not the animating flag, so without this bump the
    // chain would keep running.
    ++m_animationGeneration;
    setNeedsDisplay();
}

std::shared_ptr<Bitmap const> ImageView::shownImage() const {
    // Animation wins over highlighting; with an empty list the still pictures are used even while
    // animating.
    if (m_animatingImages && !m_animationImages.empty())
        return m_animationImages[m_imageIndex % m_animationImages.size()];
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage;
    return m_image;
}

void ImageView::didMoveToWindow() {
    // The cycle runs on the window's loop: it pauses outside a window and goes on inside one.
    if (m_animatingImages)
        scheduleNextImage();
}

void ImageView::scheduleNextImage() {
    // Bumped before the early return, so a call outside a window or without pictures still cancels
    // the pending step, and at most one chain is live.
    unsigned const generation = ++m_animationGeneration;
    Window* const shownIn = window();
    if (!shownIn || m_animationImages.empty())
        return;
    auto const count = static_cast<double>(m_animationImages.size());
    // Four pictures over 2 seconds get 0.5 seconds each; with no length set the cycle is 4/30
    // seconds, so each gets 1/30.
    double const cycle = m_animationSeconds > 0 ? m_animationSeconds : count / 30.0;
    auto const step =
        std::chrono::duration_cast<Microseconds>(std::chrono::duration<double>(cycle / count));
    std::weak_ptr<View> const weak = weak_from_this();
    // One step at a time: a view that is gone or restarted simply ends the chain.
    shownIn->loop().schedule(step, false, [weak, generation] {
        auto const self = std::static_pointer_cast<ImageView>(weak.lock());
        if (!self || self->m_animationGeneration != generation || self->m_animationImages.empty())
            return;
        self->m_imageIndex = (self->m_imageIndex + 1) % self->m_animationImages.size();
        self->setNeedsDisplay();
        // Booking anew reads the duration and window again, so a changed duration takes effect
        // from the next step.
        self->scheduleNextImage();
    });
}

void ImageView::drawContent(cairo_t* cr, Size size) {
    std::shared_ptr<Bitmap const> const image = shownImage();
    if (!image || image->empty())
        return;
    auto const width = static_cast<float>(image->width);
    auto const height = static_cast<float>(image->height);
    Rect area{0, 0, size.width, size.height};
    if (m_mode == ContentMode::Center) {
        // A bitmap larger than the view gets a negative origin, so it overhangs equally on both
        // sides.
        area = {(size.width - width) / 2, (size.height - height) / 2, width, height};
    } else if (m_mode == ContentMode::AspectFit) {
        // The smaller ratio keeps both sides inside: a 200x100 bitmap in a 100x100 view has ratios
        // 0.5 and 1, so it is drawn 100x50 at y 25. Small bitmaps are enlarged the same way.
        float const scale = std::min(size.width / width, size.height / height);
        area = {(size.width - width * scale) / 2, (size.height - height * scale) / 2, width * scale,
                height * scale};
    }
    drawBitmap(cr, *image, area);
}

}  // namespace platform::ui
