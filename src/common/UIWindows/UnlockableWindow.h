// The unlockables screen (window type 14): a carousel of pictures listed in "unlockables.bin"
// that unlock with the number of completed achievements. A tap on an unlocked picture zooms
// it to the full screen in 300 ms, where it can be saved to the player's pictures (with a
// flash) before it shrinks back.
#pragma once

#include "UIWindows/Button.h"
#include "UIWindows/NotchedSlider.h"
#include "UIWindows/TitledWindow.h"
#include "microedition/InputStream.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"

#include <cstdint>
#include <vector>

namespace UI {

// One picture: its quad mesh (the locked placeholder until unlocked), the full picture to
// save, its text and its unlock condition.
class UnlockableItem : public WindowElement {
public:
    static constexpr int WIDTH = 304;
    static constexpr int HEIGHT = 240;

    UnlockableItem(int quadId, int saveImageId, int textId, int badgesRequired);

    void render(midp::Graphics* g, int top, int left) override;

    bool isUnlocked() const;
    midp::String* getDescription() const;
    int getQuadId() const;
    int getSaveImageId() const { return m_saveImageId; }
    int getBadgesRequired() const { return m_badgesRequired; }
    int getThumbX() const { return m_thumbX; }
    int getThumbY() const { return m_thumbY; }
    int getThumbWidth() const { return m_thumbWidth; }
    int getThumbHeight() const { return m_thumbHeight; }
    // Hands the full picture to the photo picker; a failed save is not reported here.
    void saveToLibrary();

private:
    int32_t m_quadId;
    int32_t m_saveImageId;
    midp::ReferenceCountedPointer<midp::String> m_text;
    midp::ReferenceCountedPointer<midp::String> m_lockedText;
    int32_t m_badgesRequired;
    int32_t m_thumbX = 0;
    int32_t m_thumbY = 0;
    int32_t m_thumbWidth = 0;
    int32_t m_thumbHeight = 0;
};

// One record of "unlockables.bin", its indices turned into ids.
struct UnlockableEntry {
    int quadId;
    int saveImageId;
    int textId;
    int badgesRequired;
};

// The records of an unlockables file (count, then per item three 16-bit table indices and the
// 32-bit badge count, big-endian). A count the bytes cannot hold gives none; a record whose
// index lies outside the 20-entry tables is left out. Null gives none.
std::vector<UnlockableEntry> readUnlockables(midp::InputStream* in);

class UnlockableWindow;

// A tap (no drag) on an unlocked picture shows it full screen.
class UnlockablePanel : public NotchedSlider {
public:
    explicit UnlockablePanel(UnlockableWindow* owner);
    bool pointerReleased(int x, int y, int pointerId) override;

private:
    UnlockableWindow* m_owner;
};

class UnlockableWindow : public TitledWindow {
public:
    enum DisplayState { BROWSING = 0, ZOOMING_IN = 1, FULL_VIEW = 2, ZOOMING_OUT = 3 };
    static constexpr int ZOOM_MILLIS = 300;
    static constexpr char const* FILE_NAME = "unlockables.bin";

    UnlockableWindow();

    void update(int ms) override;
    using TitledWindow::render;
    void render(midp::Graphics* g, int top, int left) override;
    bool pointerPressed(int x, int y, int pointerId) override;
    bool pointerReleased(int x, int y, int pointerId) override;
    bool pointerDragged(int x, int y, int pointerId) override;

    void displayUnlockable(UnlockableItem* item);

    int getDisplayState() const { return m_displayState; }
    int getTimer() const { return m_timer; }
    UnlockableItem* getDisplayedItem() const { return m_displayedItem; }
    bool isSaved() const { return m_saved; }
    UnlockablePanel& getUnlockablePanel() { return m_unlockablePanel; }
    MajorButton& getSaveButton() { return m_saveButton; }
    LeftArrowButton& getLeftArrow() { return m_leftArrow; }
    RightArrowButton& getRightArrow() { return m_rightArrow; }

private:
    int32_t m_displayState = BROWSING;
    int32_t m_timer = 0;
    UnlockableItem* m_displayedItem = nullptr;
    UnlockablePanel m_unlockablePanel;
    MajorButton m_saveButton;
    bool m_saved = false;
    LeftArrowButton m_leftArrow;
    RightArrowButton m_rightArrow;
};

}  // namespace UI
