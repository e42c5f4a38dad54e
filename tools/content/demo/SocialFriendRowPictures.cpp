#include "content/demo/SocialFriendRowPictures.h"

#include "content/demo/SocialPictures.h"
#include "content/demo/SocialRowPictures.h"

namespace content::demo::social {
namespace {

constexpr int ICON = 32;
constexpr Colour CONTACT_BLUE = rgb(0x2F6FB8);
constexpr Colour PLATFORM_ORANGE = rgb(0xC4560F);
constexpr Colour NETWORK_BLUE = rgb(0x34549A);
constexpr Colour MAIL_RED = rgb(0xB8322A);
constexpr Colour SKY_BLUE = rgb(0x2A86C8);

// A rounded square of the network's colour that the mark is drawn on.
Picture tile(Colour colour) {
    Picture icon(ICON, ICON);
    icon.fillRoundRect(0, 0, ICON, ICON, 6, colour);
    return icon;
}

// A capital centred on the tile.
Picture letterTile(Colour colour, char const* letter) {
    Picture icon = tile(colour);
    int const scale = 3;
    int const x = (ICON - Picture::textWidth(letter, scale)) / 2;
    int const y = (ICON - Picture::TEXT_HEIGHT * scale) / 2;
    icon.text(x, y, letter, scale, TEXT);
    return icon;
}

// Head and shoulders: the address book's people.
Picture contactIcon() {
    Picture icon = tile(CONTACT_BLUE);
    icon.fillDisc(16, 11, 6, TEXT);
    icon.fillDisc(16, 30, 11, TEXT);
    icon.fillRect(0, 28, ICON, 4, {0, 0, 0, 0});
    icon.fillRoundRect(4, 22, 24, 6, 3, TEXT);
    return icon;
}

// Four triangles tiling the square: the platform's own players.
Picture platformIcon() {
    Picture icon = tile(PLATFORM_ORANGE);
    icon.fillPolygon({6, 6, 26, 6, 16, 16}, TEXT);
    icon.fillPolygon({6, 26, 26, 26, 16, 16}, TEXT);
    icon.fillPolygon({7, 8, 7, 24, 14, 16}, rgb(0xF2B48A));
    icon.fillPolygon({25, 8, 25, 24, 18, 16}, rgb(0xF2B48A));
    return icon;
}

// An envelope: mail contacts.
Picture mailIcon() {
    Picture icon = tile(MAIL_RED);
    icon.fillRect(5, 9, 22, 15, TEXT);
    icon.fillPolygon({5, 9, 27, 9, 16, 18}, rgb(0xE9C4C0));
    icon.fillPolygon({5, 10, 16, 19, 27, 10, 27, 12, 16, 21, 5, 12}, MAIL_RED);
    return icon;
}

// A speech bubble with three dots: text messages.
Picture smsIcon() {
    Picture icon = tile(rgb(0x2E8A4E));
    icon.fillRoundRect(5, 7, 22, 15, 5, TEXT);
    icon.fillPolygon({9, 20, 15, 20, 8, 27}, TEXT);
    for (int dot = 0; dot < 3; ++dot)
        icon.fillDisc(10.5f + dot * 5.5f, 14.5f, 1.8f, rgb(0x2E8A4E));
    return icon;
}

// A warning triangle with an exclamation mark: nothing was found.
Picture alertIcon() {
    Picture icon(ICON, ICON);
    icon.fillPolygon({16, 2, 31, 29, 1, 29}, rgb(0xE0A21C));
    icon.fillRect(14, 10, 4, 11, rgb(0x1A1A1A));
    icon.fillRect(14, 23, 4, 4, rgb(0x1A1A1A));
    return icon;
}

// The rows' chevron turned a quarter clockwise to point down at an open section; the header
// turns it back to point right at a collapsed one.
Picture sectionArrow(int size) {
    Picture const right = moreArrow(size);
    Picture down(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            down.set(size - 1 - y, x, right.at(x, y));
    }
    return down;
}

}  // namespace

void writeSocialFriendRowPictures(BundleBuilder& bundle) {
    writePicture(bundle, "icon_mini_contact.png", contactIcon());
    writePicture(bundle, "icon_mini_tessel.png", platformIcon());
    writePicture(bundle, "icon_mini_facebook.png", letterTile(NETWORK_BLUE, "F"));
    writePicture(bundle, "btn_gmail.png", mailIcon());
    writePicture(bundle, "icon_mini_twitter.png", letterTile(SKY_BLUE, "T"));
    writePicture(bundle, "friends_section_arrow.png", sectionArrow(16));
    // The Add Friends chooser's places.
    writePicture(bundle, "btn_facebook.png", letterTile(NETWORK_BLUE, "F"));
    writePicture(bundle, "btn_contacts.png", contactIcon());
    writePicture(bundle, "btn_sms.png", smsIcon());
    writePicture(bundle, "alert.png", alertIcon());
}

}  // namespace content::demo::social
