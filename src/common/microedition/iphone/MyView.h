// The root view controller: its view holds the GL view, and it decides which interface
// orientations the application turns to (landscape only, never during a two-player race).
#pragma once

#include "microedition/iphone/EAGLView.h"

#include <memory>
#include <vector>

class MyView {
public:
    // Platform interface orientations.
    static int const ORIENTATION_PORTRAIT = 1;
    static int const ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2;
    static int const ORIENTATION_LANDSCAPE_RIGHT = 3;
    static int const ORIENTATION_LANDSCAPE_LEFT = 4;

    MyView() = default;
    MyView(MyView const&) = delete;
    MyView& operator=(MyView const&) = delete;

    // The controller's view keeps its subviews.
    void addSubview(std::unique_ptr<midp::EAGLView> view);
    std::vector<std::unique_ptr<midp::EAGLView>> const& subviews() const { return m_subviews; }

    bool shouldAutorotateToInterfaceOrientation(int orientation);
    // The answer alone: landscape turns, portrait and any turn during a two-player race do not.
    static bool rotationAllowed(int orientation, bool multiplayerRunning);

private:
    std::vector<std::unique_ptr<midp::EAGLView>> m_subviews;
};
