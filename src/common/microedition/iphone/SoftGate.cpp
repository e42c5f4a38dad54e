/*
 * Builds the sign-in invitation from two optional bundle pictures and two touch areas, one to
 * close and one to join. Both areas end in close(), which takes the view off the window and then
 * runs the owner's release handler; joining opens the SDK's interface after that. The handler may
 * drop the owner's hold on the controller, so the closing paths keep a shared reference of their
 * own until they finish.
 */
#include "microedition/iphone/SoftGate.h"

#include "platform/app/AppWindow.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/Screen.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "qk_sdk/QKTallyManager.h"
#include "sdk/core/CoreMain.h"

#include <cctype>
#include <memory>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::ImageView;
using platform::ui::Rect;

namespace {

// The main screen's portrait bounds.
constexpr float SCREEN_W = platform::SURFACE_WIDTH;
constexpr float SCREEN_H = platform::SURFACE_HEIGHT;

// A bundle picture; empty when it is missing or unreadable (that layer stays empty).
std::shared_ptr<platform::Bitmap const> bundlePicture(std::string const& name) {
    std::optional<std::string> const path = platform::bundleLookup("", name);
    if (!path)
        return nullptr;
    auto picture = std::make_shared<platform::Bitmap>(platform::decodeImageFile(*path));
    if (picture->empty())
        return nullptr;
    return picture;
}

}  // namespace

// The code "fr" gives SoftGate_iPhone4_FR.png. An empty code leaves nothing before ".png", and a
// name with no picture in the bundle just leaves that layer out.
std::string SoftGate::foregroundPicture(std::string_view languageCode) {
    std::string upper(languageCode);
    // The cast to unsigned char matters: std::toupper is undefined for negative values other than
    // EOF, which a plain char can hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "SoftGate_iPhone4_" + upper + ".png";
}

void SoftGate::viewDidLoad() {
    platform::ui::Window* const window = presentationWindow();
    // Without a window the scale is 1, so the background takes one point per pixel.
    int const scale = window ? window->screenScale() : 1;
    midp::ReferenceCountedPointer<midp::String> const language(
        qk::QKTallyManager::getInstance()->getLangCode());
    std::string const code = language ? language->toUTF8() : std::string();

    std::shared_ptr<platform::ui::View> const& root = view();
    if (auto background = bundlePicture(BACKGROUND_PICTURE)) {
        // Pixels become points here: a 960 pixel wide picture at scale 2 gets a frame 480 points
        // wide.
        Rect const frame{0, 0, static_cast<float>(background->width) / static_cast<float>(scale),
                         static_cast<float>(background->height) / static_cast<float>(scale)};
        root->addSubview(std::make_shared<ImageView>(frame, background));
    }
    if (auto foreground = bundlePicture(foregroundPicture(code))) {
        auto picture = std::make_shared<ImageView>(Rect{0, 0, static_cast<float>(foreground->width),
                                                        static_cast<float>(foreground->height)},
                                                   foreground);
        // The root's own points are landscape, so the portrait height gives x: a 320 by 480 screen
        // puts the centre at (240, 160).
        picture->setCenter({SCREEN_H / 2, SCREEN_W / 2});
        root->addSubview(picture);
    }
    // The buttons live in this controller's view, so a strong reference in their actions would
    // form a cycle and keep the controller alive. Locking it in the action also holds the
    // controller while the action runs.
    std::weak_ptr<ViewController> const weak = weak_from_this();
    auto const area = [&](Rect frame, void (SoftGate::*action)()) {
        auto button = std::make_shared<Button>(ButtonType::Custom, frame);
        // The area answers as the finger lands, not when it lifts.
        button->addAction(ControlEvent::TouchDown, [weak, action] {
            if (auto self = std::static_pointer_cast<SoftGate>(weak.lock()))
                ((*self).*action)();
        });
        root->addSubview(button);
    };
    area(CLOSE_AREA, &SoftGate::closeSoftGate);
    area(JOIN_AREA, &SoftGate::joinSoftGate);
}

void SoftGate::showInWindow(platform::AppWindow* window) {
    platform::ui::Window* const views = window ? window->views() : nullptr;
    if (!views)
        return;
    views->addSubview(view());
    views->bringSubviewToFront(view().get());
    // The window keeps the device's portrait points: the view turns a quarter turn onto it, so
    // that its own points are the landscape screen's.
    views->placeUpright(*view());
}

void SoftGate::close() {
    // The host's release may drop the last hold on this controller.
    std::shared_ptr<ViewController> const keep = weak_from_this().lock();
    // A view that was never loaded has nothing to take down.
    if (isViewLoaded())
        view()->removeFromSuperview();
    // The handler runs from a local, so the call does not depend on the member it came from.
    if (std::function<void()> release = std::move(m_release))
        release();
}

void SoftGate::closeSoftGate() {
    close();
}

void SoftGate::joinSoftGate() {
    // The hold inside close() ends when that returns; this one carries the controller on to
    // openCorvid().
    std::shared_ptr<ViewController> const keep = weak_from_this().lock();
    close();
    openCorvid();
}

void SoftGate::openCorvid() {
    ShowCorvidUI(1, 2, nullptr, true, nullptr, 0, 0);
}
