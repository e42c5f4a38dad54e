// Lets the player choose songs from the music folder to hear instead of the game's music.
// While it is the display's current displayable, the music picker is shown over the game; the
// chosen songs play in order through the shared music player, and the game's own audio steps
// back. The application engine makes the one instance; the menu and game scenes open it.
#pragma once

#include "microedition/Display.h"
#include "microedition/Displayable.h"
#include "microedition/PreviousDisplayable.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class MediaPickerImpl;

class MediaPicker : public midp::Displayable {
public:
    MediaPicker();
    ~MediaPicker() override;

    // Remembers the display and its current displayable, then makes the picker current.
    bool activate(midp::Display* display);
    // Makes the displayable shown before current again; nothing when not active.
    void deactivate();
    bool isActive() const { return m_active.load(); }

    // Show and hide the picker on the main thread (waiting), then suspend or resume the
    // application's audio.
    void showNotify() override;
    void hideNotify() override;

    // Main thread, from the picker.
    void mediaPicked(void* items);
    void mediaCancel();

    MediaPickerImpl* getImpl() const { return m_impl.get(); }

private:
    std::shared_ptr<MediaPickerImpl> m_impl;
    // Scenes activate on the frame thread, the picker's answers deactivate on the main thread.
    midp::PreviousDisplayable m_previous;
    std::atomic<bool> m_active{false};
};
