// A label that grows or shrinks its height to the text it is given, within a line limit and
// never below the frame it started with, and tells its delegate after every resize so a
// screen can move what lies below it (profile entries, form hints, the logo bubble).
#pragma once

#include "platform/ui/Label.h"

#include <optional>

class TESSEL_AutoSizeLabel;

class TESSEL_AutoSizeLabelDelegate {
public:
    virtual void autoLabelChangedSize(TESSEL_AutoSizeLabel* label) = 0;

protected:
    ~TESSEL_AutoSizeLabelDelegate() = default;
};

class TESSEL_AutoSizeLabel : public platform::ui::Label {
public:
    // From code or from a layout: the frame given is the initial frame.
    explicit TESSEL_AutoSizeLabel(platform::ui::Rect frame = {});

    // Resizes, tells the delegate, then shows the text.
    void setText(std::string text) override;
    // No text: back to the initial frame on one line.
    void setText(std::nullopt_t);

    // Not retained: the owner clears it before it goes.
    TESSEL_AutoSizeLabelDelegate* autoSizeDelegate() const { return m_autoSizeDelegate; }
    void setAutoSizeDelegate(TESSEL_AutoSizeLabelDelegate* delegate) {
        m_autoSizeDelegate = delegate;
    }
    platform::ui::Rect initialFrame() const { return m_initialFrame; }
    void setInitialFrame(platform::ui::Rect frame) { m_initialFrame = frame; }
    bool preserveOriginalWidth() const { return mPreserveOriginalWidth; }
    void setPreserveOriginalWidth(bool preserve) { mPreserveOriginalWidth = preserve; }
    int maxNumLines() const { return mMaxNumLines; }
    void setMaxNumLines(int lines) { mMaxNumLines = lines; }

private:
    void resized();

    TESSEL_AutoSizeLabelDelegate* m_autoSizeDelegate = nullptr;
    platform::ui::Rect m_initialFrame;
    bool mPreserveOriginalWidth = false;
    int mMaxNumLines = 0;
};
