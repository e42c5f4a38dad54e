// Stands in for the device's image view: a bitmap filling the view, centred at its own size,
// or scaled to fit inside it; another picture while highlighted; or a list of pictures shown in
// turn, over and over, while it animates (on its window's run loop, so on the loop's clock).
// Image views let touches through to what is behind.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/View.h"

#include <memory>
#include <string_view>
#include <vector>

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
    void setHighlightedImage(std::shared_ptr<Bitmap const> image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // The pictures of one cycle and its length; 0 seconds shows each for a thirtieth.
    void setAnimationImages(std::vector<std::shared_ptr<Bitmap const>> images);
    void setAnimationDuration(double seconds);
    void startAnimating();
    void stopAnimating();
    bool isAnimatingImages() const { return m_animatingImages; }
    // The picture drawn now.
    std::shared_ptr<Bitmap const> shownImage() const;

protected:
    void drawContent(cairo_t* cr, Size size) override;
    void didMoveToWindow() override;

private:
    void scheduleNextImage();

    std::shared_ptr<Bitmap const> m_image;
    std::shared_ptr<Bitmap const> m_highlightedImage;
    ContentMode m_mode = ContentMode::ScaleToFill;
    bool m_highlighted = false;
    std::vector<std::shared_ptr<Bitmap const>> m_animationImages;
    double m_animationSeconds = 0;
    bool m_animatingImages = false;
    size_t m_imageIndex = 0;
    // Bumped whenever the cycle restarts or stops, so an older timer's step does nothing.
    unsigned m_animationGeneration = 0;
};

}  // namespace platform::ui
