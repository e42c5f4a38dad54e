// The profile's last row: the terms of use, privacy policy and about links, in the root's
// text colour.
#pragma once

#include "sdk/screens/TESSEL_TableViewCell.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <memory>
#include <string>

// The screen that opens the documents the links name.
class TESSEL_ProfileTermsAndPolicyCellDelegate : public virtual TESSEL_TableViewCellDelegate {
public:
    virtual void showTermsOfUse() = 0;
    virtual void showPrivacyPolicy() = 0;
    virtual void showAbout() = 0;
};

class TESSEL_ProfileTermsAndPolicyCell : public TESSEL_TableViewCell {
public:
    static constexpr float WIDTH = 320;
    static constexpr float HEIGHT = 44;
    // Darker than the other rows: the grey the root gives the links when the game names no
    // colour still reads at 4.5:1 on it.
    static constexpr platform::ui::Color FACE{0.043f, 0.067f, 0.11f, 1};

    TESSEL_ProfileTermsAndPolicyCell();
    char const* kind() const override { return "TESSEL_ProfileTermsAndPolicyCell"; }

    static std::string getNibName() { return "TESSEL_ProfileTermsAndPolicyCell"; }
    static std::shared_ptr<TESSEL_TableViewCell> createCell();

    // Not selectable; the links' texts and the root's text colour.
    void initialize() override;
    // The texts again, for a language changed meanwhile.
    void viewWillAppear(bool animated) override;

    void termsOfUseAction();
    void privacyPolicyAction();
    void aboutAction();

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    std::shared_ptr<UnderlinedLabel> mTermsBtn;
    std::shared_ptr<UnderlinedLabel> mPrivacyBtn;
    std::shared_ptr<UnderlinedLabel> mAboutBtn;

private:
    void setTexts();
    TESSEL_ProfileTermsAndPolicyCellDelegate* owner() const;
};
