// The sign-in invitation: a full-screen screen of two pictures from the bundle with two
// invisible touch areas, shown over everything at some launches to a player who never signed
// in to the player platform. One area closes it; the other closes it and opens the player
// platform's window. The host keeps it while it is shown.
#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform {
class AppWindow;
}

class SoftGate : public platform::ui::ViewController {
public:
    static constexpr char BACKGROUND_PICTURE[] = "SoftGate_iPad_Black.png";
    static constexpr platform::ui::Rect CLOSE_AREA{875, 75, 100, 100};
    static constexpr platform::ui::Rect JOIN_AREA{557, 485, 300, 100};

    SoftGate() = default;

    // The foreground's bundle name for a language code: "SoftGate_iPhone4_EN.png" for "en".
    static std::string foregroundPicture(std::string_view languageCode);

    // Adds the invitation's view to the window's views, on top of everything.
    void showInWindow(platform::AppWindow* window);
    // Told when the invitation is done with: the host lets it go.
    void setReleaseHandler(std::function<void()> handler) { m_release = std::move(handler); }

    // The two areas' actions, on their touch going down.
    void closeSoftGate();
    void joinSoftGate();

    bool shouldAutorotateToInterfaceOrientation(int /*orientation*/) override { return true; }

protected:
    void viewDidLoad() override;
    // Opens the player platform's main window over the game.
    virtual void openCorvid();

private:
    void close();

    std::function<void()> m_release;
};
