// Saves pictures to the player's pictures folder (the unlockables screen saves unlocked
// artwork through it) and, while it is the display's current displayable, shows the pictures
// of that folder in a table and hands the chosen one back as an image. The application engine
// makes the one instance, which lives for the whole process.
#pragma once

#include "microedition/Display.h"
#include "microedition/Displayable.h"
#include "microedition/Image.h"
#include "microedition/PreviousDisplayable.h"
#include "platform/graphics/Bitmap.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

class PhotoPickerImpl;

class PhotoPicker : public midp::Displayable {
public:
    PhotoPicker();
    ~PhotoPicker() override;

    // The folder: $XDG_PICTURES_DIR, else ~/Pictures.
    static std::string picturesFolder();

    // Writes the image as a new PNG file in the pictures folder, never over one that is
    // there. Answers the error flag of this save: true when it failed.
    bool savePhoto(midp::Image* image);
    bool isSaveFinished() const { return m_saveFinished.load(); }
    bool hasSaveError() const { return m_saveError.load(); }

    // Records the display and its current displayable, then makes the picker current.
    bool activate(midp::Display* display);
    void showNotify() override;
    void hideNotify() override;
    // Main thread, from the picker: a chosen picture, or none.
    void photoPicked(platform::Bitmap const& picture);
    void photoCancel();
    // Makes the displayable shown before the picker current again.
    void deactivate();

    // The last picked photo; null after a cancelled pick.
    midp::Image* getImage() const;
    PhotoPickerImpl* getImpl() const { return m_impl.get(); }

private:
    friend class PhotoPickerImpl;

    std::shared_ptr<PhotoPickerImpl> m_impl;
    midp::PreviousDisplayable m_previous;
    // Guards the picked photo: the main thread picks, the game's thread reads.
    mutable std::mutex m_lock;
    midp::ReferenceCountedPointer<midp::Image> m_image;
    std::atomic<bool> m_saveFinished{false};
    std::atomic<bool> m_saveError{false};
};
