// The shared helpers of the social and account forms: character checks of what a player types
// (age, user name, password, first and last name), the ten-digit phone number's format, the
// product id inside a link (for tracking) and the orange back button of three picture slices.
// Main thread only.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TESSEL_Utilities {
public:
    static TESSEL_Utilities* sharedInstance();
    // The tag of the title label inside a back button.
    static int backButtonLabelTag() { return 22; }

    // True when every character of the text is in the check's set; the empty text passes.
    // Letters, marks and numbers of every script count by their Unicode general category,
    // outside the Basic Multilingual Plane too; a lone surrogate (or ill-formed UTF-8) fails.
    bool isValidAgeCharacters(std::u16string_view text) const;
    bool isValidUsernameCharacters(std::u16string_view text) const;
    bool isValidPasswordCharacters(std::u16string_view text) const;
    bool isValidRealnameCharacters(std::u16string_view text) const;
    // The same for UTF-8 text, as the text fields hold it.
    bool isValidAgeCharacters(std::string_view utf8) const;
    bool isValidUsernameCharacters(std::string_view utf8) const;
    bool isValidPasswordCharacters(std::string_view utf8) const;
    bool isValidRealnameCharacters(std::string_view utf8) const;

    // "(012) 345-6789" from ten decimal digits; nothing for any other text.
    std::optional<std::string> formatPhoneNumber(std::string_view utf8) const;
    // The address of a request as the device writes it: a bare host gains its root "/".
    static std::string requestUrlText(std::string const& url);
    // What follows "productid=" in the link up to the next "&"; empty without the key.
    std::string getProdIdFromUrl(std::string_view link) const;
    // The back button of the frame's height, at least the frame's width, with the title in
    // white Arial 11 (tagged backButtonLabelTag); the frame's origin is not used.
    std::shared_ptr<platform::ui::View> getBackButton(std::optional<std::string> const& title,
                                                      platform::ui::Rect frame, bool pressed);

private:
    void loadBackImages();

    // Left, middle and right slices: pressed, and at rest.
    std::vector<std::shared_ptr<platform::Bitmap const>> backImgsList;
    std::vector<std::shared_ptr<platform::Bitmap const>> backHilightedImgsList;
    bool m_imagesLoaded = false;
};
