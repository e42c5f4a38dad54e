// An information line among the updates: a description that grows to fit its text, never
// past the box its layout gave it.
#pragma once

#include "sdk/screens/TESSEL_NewsFeedSuperCell.h"

#include <memory>
#include <string>

class TESSEL_NewsFeedInfoCell : public TESSEL_NewsFeedSuperCell {
public:
    TESSEL_NewsFeedInfoCell();
    char const* kind() const override { return "TESSEL_NewsFeedInfoCell"; }

    static std::string getNibName() { return "TESSEL_NewsFeedInfoCell"; }
    static std::string getIBIdentifier() { return "CellNewsFeedInfoCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Takes the description's layout box the first time only.
    void initialize() override;
    void setDescText(std::string const& text);

    platform::ui::Rect mOriginalLabelRect;
    bool mOnce = false;
};
