/*
 * Keeps the GL views and answers whether the interface may turn. Asking has effects even when the
 * answer is no: the ad manager gets the orientation and the held views are resized to the
 * landscape screen. The game hears of the turn only when it is allowed.
 */
#include "microedition/iphone/MyView.h"

#include "game/GenericToGameAccess.h"
#include "microedition/System.h"
#include "platform/gl/Screen.h"
#include "qk_sdk/ads/ADManager.h"
#include "sdk/core/CoreMain.h"

void MyView::addSubview(std::unique_ptr<midp::EAGLView> view) {
    // A null view is dropped, so the list holds no nulls.
    if (view)
        m_subviews.push_back(std::move(view));
}

bool MyView::rotationAllowed(int orientation, bool multiplayerRunning) {
    if (multiplayerRunning)
        return false;
    return orientation == ORIENTATION_LANDSCAPE_RIGHT || orientation == ORIENTATION_LANDSCAPE_LEFT;
}

bool MyView::shouldAutorotateToInterfaceOrientation(int orientation) {
    ADManager::GetInstance()->SetDeviceOrientation(orientation);
    for (auto const& view : m_subviews)
        view->setFrame({0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT});
    bool const multiplayer = isMultiplayerGameRunning();
    if (multiplayer)
        midp::System::printf("I'm inside Multiplayer Mode");
    bool const allowed = rotationAllowed(orientation, multiplayer);
    if (allowed)
        GameOrientationChanged(orientation);
    return allowed;
}
