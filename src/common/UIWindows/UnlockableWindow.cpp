/*
 * Shows a looped carousel of pictures unlocked by badges and lets the player view one full screen
 * and save it. The constructor turns the records of a resource file into items. A release on the
 * carousel with an unlocked item selected starts the cycle from BROWSING through ZOOMING_IN,
 * FULL_VIEW and ZOOMING_OUT back to BROWSING. update runs the timed steps, render works out the
 * picture's size from the same timer, and pointerReleased starts the way back. The zoom begins and
 * ends at the thumbnail position the item noted when it was last drawn.
 */
#include "UIWindows/UnlockableWindow.h"

#include "UIWindows/SceneLinks.h"
#include "UIWindows/Toolkit.h"
#include "game/AchievementData.h"
#include "generic/FontIds.h"
#include "generic/PhotoPicker.h"
#include "generic/QuadIds.h"
#include "generic/ResourceManager.h"
#include "microedition/DataInputStream.h"
#include "microedition/Image.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/QuadManager.h"
#include "text/TextManager.h"

#include <iterator>
#include <string>

namespace UI {

namespace {

constexpr int PICTURE_SCOPE = 1;
constexpr int THUMB_INSET = 24;
constexpr float LANDSCAPE_THUMB_WIDTH = 256;
constexpr float PORTRAIT_THUMB_HEIGHT = 192;

constexpr int PANEL_WIDTH = 924;
constexpr int PANEL_HEIGHT = 384;
constexpr int CAROUSEL_WIDTH = 664;
constexpr int CAROUSEL_HEIGHT = 320;
constexpr int CAROUSEL_DOWN = 30;
constexpr int SAVE_GAP = 5;
constexpr int CONDITION_X = 512;
constexpr int CONDITION_Y = 527;

// Bytes of one record: three 16-bit indices and a 32-bit count.
constexpr int RECORD_SIZE = 10;
// Bounds the indices into all three tables, so the other two must be no shorter than this one.
constexpr int TABLE_SIZE = static_cast<int>(std::size(ResourceManager::UNLOCKABLE_QUAD_DATA));

}  // namespace

// Reads a count and then the records, replacing each record's table indices by the ids stored
// there. A null stream or an impossible count gives an empty list.
std::vector<UnlockableEntry> readUnlockables(midp::InputStream* in) {
    std::vector<UnlockableEntry> entries;
    if (!in)
        return entries;
    midp::DataInputStream data(in);
    int const count = data.readInt();
    // The count must fit the bytes left: 35 bytes hold three records, so a count of 4 is refused.
    // Dividing avoids the overflow that multiplying a huge count could cause.
    if (data.eofExceptionThrown() || count < 0 || count > data.available() / RECORD_SIZE)
        return entries;
    for (int i = 0; i < count; ++i) {
        int const quad = data.readShort();
        int const save = data.readShort();
        int const text = data.readShort();
        int const badges = data.readInt();
        // A record cut short is dropped, while those before it are kept.
        if (data.eofExceptionThrown())
            break;
        // A bad index skips just this record. All its fields have been read by now, so the stream
        // already stands at the next one.
        if (quad < 0 || quad >= TABLE_SIZE || save < 0 || save >= TABLE_SIZE || text < 0 ||
            text >= TABLE_SIZE)
            continue;
        entries.push_back({ResourceManager::UNLOCKABLE_QUAD_DATA[quad],
                           ResourceManager::UNLOCKABLE_SAVEABLE_DATA[save],
                           ResourceManager::UNLOCKABLE_STRING_DATA[text], badges});
    }
    return entries;
}

// Items

UnlockableItem::UnlockableItem(int quadId, int saveImageId, int textId, int badgesRequired)
    : WindowElement(0, 0, WIDTH, HEIGHT),
      m_quadId(quadId),
      m_saveImageId(saveImageId),
      m_badgesRequired(badgesRequired) {
    if (TextManager* text = textManager()) {
        midp::String* const stored = text->getString(textId);
        // The item keeps its own copies of both texts; they stay null when there is no text
        // manager.
        m_text = stored ? new midp::String(stored) : nullptr;
        midp::ReferenceCountedPointer<midp::String> number(
            midp::String::fromUTF8(std::to_string(badgesRequired)));
        // Every item builds its condition in the same scratch string, so the result is copied
        // below before the next item overwrites it. The singular template is used for exactly one
        // badge.
        text->dynamicString(StringConstants::RUNTIME_STRING_SCRATCH,
                            badgesRequired == 1 ? StringConstants::UNLOCK_TEMPLATE_ONE
                                                : StringConstants::UNLOCK_TEMPLATE_MANY,
                            number.get());
        midp::String* const condition = text->getString(StringConstants::RUNTIME_STRING_SCRATCH);
        m_lockedText = condition ? new midp::String(condition) : nullptr;
    }
    // Landscape pictures become 256 wide, the others 192 high; a picture with no size has no
    // thumbnail.
    int const w = m_quadManager ? m_quadManager->getMeshWidth(quadId) : 0;
    int const h = m_quadManager ? m_quadManager->getMeshHeight(quadId) : 0;
    if (w > 0 && h > 0) {
        // A 1024 x 768 picture is scaled by 0.25 to 256 x 192, and one of 768 x 1024 by 0.1875 to
        // 144 x 192. A square one counts as portrait and becomes 192 x 192.
        float const s = h < w ? LANDSCAPE_THUMB_WIDTH / static_cast<float>(w)
                              : PORTRAIT_THUMB_HEIGHT / static_cast<float>(h);
        m_thumbWidth = static_cast<int>(static_cast<float>(w) * s);
        m_thumbHeight = static_cast<int>(static_cast<float>(h) * s);
    }
}

// Worked out at each call, so an item opens as soon as the badge count reaches its requirement.
// Without achievement data it counts as locked.
bool UnlockableItem::isUnlocked() const {
    AchievementData* data = achievementData();
    return data && data->getBadgeCount() >= m_badgesRequired;
}

midp::String* UnlockableItem::getDescription() const {
    return isUnlocked() ? m_text.get() : m_lockedText.get();
}

// Locked items share one substitute picture, drawn at the thumbnail size of the item's own
// picture.
int UnlockableItem::getQuadId() const {
    return isUnlocked() ? m_quadId : quadmeshes::LOCKED_PICTURE;
}

void UnlockableItem::render(midp::Graphics* g, int top, int left) {
    // Noted at every draw, since the carousel moves its items; the window reads these as the end
    // points of the zoom.
    m_thumbX = left + m_x + THUMB_INSET;
    m_thumbY = top + m_y + THUMB_INSET;
    QuadManager* quads = m_quadManager;
    if (!quads)
        return;
    int const mesh = getQuadId();
    quads->setGroupVisible(quadgroups::UNLOCKABLE_PICTURES, true);
    quads->setMeshVisible(mesh, true);
    quads->setMeshBounds(mesh, static_cast<float>(m_thumbX), static_cast<float>(m_thumbY),
                         static_cast<float>(m_thumbWidth), static_cast<float>(m_thumbHeight),
                         ANCHOR_LEFT_TOP);
    quads->render(g, PICTURE_SCOPE);
    // Hidden again at once, because the next picture drawn makes the same group visible and this
    // one would show with it.
    quads->setMeshVisible(mesh, false);
    quads->setGroupVisible(quadgroups::UNLOCKABLE_PICTURES, false);
}

// Loads the image meant for saving, which has its own id apart from the picture on screen, and
// holds it only for this call. Without a picker, a resource manager or the image nothing is saved,
// and the caller is not told.
void UnlockableItem::saveToLibrary() {
    ApplicationLink* app = application();
    PhotoPicker* picker = app ? app->getPhotoPicker() : nullptr;
    ResourceManager* resources = resourceManager();
    if (!picker || !resources)
        return;
    midp::ReferenceCountedPointer<midp::Image> image(resources->loadImage(m_saveImageId));
    if (image)
        picker->savePhoto(image.get());
}

// The carousel

UnlockablePanel::UnlockablePanel(UnlockableWindow* owner) : m_owner(owner) {
    setLooped(true);
    setDimensions(CAROUSEL_WIDTH, CAROUSEL_HEIGHT);
    setNotchWidth(UnlockableItem::WIDTH);
    setRenderExtra(2);
}

bool UnlockablePanel::pointerReleased(int x, int y, int pointerId) {
    // Null when nothing is selected, as in an empty carousel.
    auto* item = dynamic_cast<UnlockableItem*>(getSelectedItem());
    // Tested before the base class handles the release, so that letting go of a drag opens
    // nothing. Where in the carousel the finger was does not matter: the selected item is the one
    // opened.
    if (!isDragging() && item && item->isUnlocked() && m_owner)
        m_owner->displayUnlockable(item);
    return NotchedSlider::pointerReleased(x, y, pointerId);
}

// The window

UnlockableWindow::UnlockableWindow()
    : TitledWindow(StringConstants::MENU_UNLOCKABLES, StringConstants::MENU_EXTRAS),
      m_unlockablePanel(this),
      m_saveButton(StringConstants::BUTTON_SAVE) {
    int const gap = (SCREEN_WIDTH - PANEL_WIDTH) / 2;
    m_panel.setPosition(gap, (SCREEN_HEIGHT - PANEL_HEIGHT) / 2);
    m_panel.setDimensions(PANEL_WIDTH, PANEL_HEIGHT);
    int const carouselX = (SCREEN_WIDTH - CAROUSEL_WIDTH) / 2;
    int const carouselY = m_panel.getY() + CAROUSEL_DOWN;
    m_unlockablePanel.setPosition(carouselX, carouselY);
    // Placed from the back button, which the base constructor has already positioned.
    m_saveButton.setPosition(m_backButton.getX() - m_saveButton.getWidth() - SAVE_GAP,
                             m_backButton.getY());
    // The arrows stand in the middle of the gaps between the frame and the carousel.
    int const leftX = gap + (carouselX - gap - m_leftArrow.getWidth()) / 2;
    // The gap between frame and carousel is 130 wide, so an arrow 50 wide stands 40 inside the
    // frame. The right arrow mirrors this distance.
    m_leftArrow.setPosition(leftX, carouselY + (CAROUSEL_HEIGHT - m_leftArrow.getHeight()) / 2);
    m_rightArrow.setPosition(SCREEN_WIDTH - m_rightArrow.getWidth() - leftX,
                             carouselY + (CAROUSEL_HEIGHT - m_rightArrow.getHeight()) / 2);
    midp::ReferenceCountedPointer<midp::String> name(new midp::String(FILE_NAME));
    midp::ReferenceCountedPointer<midp::InputStream> file(midp::Class::getResourceAsStream(name));
    // A null stream yields no entries, so the window then opens with an empty carousel.
    for (UnlockableEntry const& entry : readUnlockables(file.get()))
        m_unlockablePanel.addItem(new UnlockableItem(entry.quadId, entry.saveImageId, entry.textId,
                                                     entry.badgesRequired));
}

// The timer counts down from here in update. Clearing m_saved allows one save for this viewing.
void UnlockableWindow::displayUnlockable(UnlockableItem* item) {
    m_displayState = ZOOMING_IN;
    m_timer = ZOOM_MILLIS;
    m_displayedItem = item;
    m_saved = false;
    ADManager::GetInstance()->HideADBanner();
}

void UnlockableWindow::update(int ms) {
    TitledWindow::update(ms);
    ApplicationLink* app = application();
    // Handled ahead of the switch, so the fade is already started when the zoom-out below asks
    // about it in the same update. m_saved keeps a further activation from saving the picture
    // again.
    if (m_saveButton.isActivated() && !m_saved) {
        m_saveButton.reset();
        m_saved = true;
        if (m_displayedItem)
            m_displayedItem->saveToLibrary();
        if (app)
            app->startFadeIn(true);
    }
    switch (m_displayState) {
        case BROWSING:
            // The carousel moves only while browsing, so the thumbnail stays in place beneath the
            // open picture.
            m_unlockablePanel.update(ms);
            break;
        case ZOOMING_IN:
            m_timer -= ms;
            if (m_timer <= 0) {
                m_displayState = FULL_VIEW;
                m_timer = 0;
            }
            break;
        case ZOOMING_OUT:
            // The zoom-out waits for the save's flash to end.
            if (app && app->isFading())
                break;
            m_timer -= ms;
            if (m_timer <= 0) {
                m_displayState = BROWSING;
                m_timer = 0;
            }
            break;
        default:
            break;
    }
}

void UnlockableWindow::render(midp::Graphics* g, int top, int left) {
    TitledWindow::render(g, top, left);
    m_unlockablePanel.render(g, 0, 0);
    auto const* selected = dynamic_cast<UnlockableItem const*>(m_unlockablePanel.getSelectedItem());
    TextManager* text = textManager();
    // Only a locked selection has its condition written out; an unlocked one shows no text here.
    if (selected && !selected->isUnlocked() && text && selected->getDescription())
        text->drawString(g, selected->getDescription(), fonts::BODY, CONDITION_X, CONDITION_Y,
                         ANCHOR_CENTRE);
    m_rightArrow.render(g, 0, 0);
    m_leftArrow.render(g, 0, 0);
    if (m_displayState == BROWSING || !m_displayedItem)
        return;
    // The picture grows from its thumbnail to the whole screen and shrinks back.
    float const factor = static_cast<float>(m_timer) * 0.0033333334f;
    // z is 0 at the thumbnail and 1 at the full screen. With 75 ms left the factor is about 0.25,
    // so z is 0.75 when zooming in and 0.25 when zooming out.
    float const z = m_displayState == ZOOMING_IN  ? 1 - factor
                    : m_displayState == FULL_VIEW ? 1.0f
                                                  : factor;
    UnlockableItem const& item = *m_displayedItem;
    if (QuadManager* quads = m_quadManager) {
        int const mesh = item.getQuadId();
        // The corner moves to the screen's origin while the size grows: at z 0.75 a thumbnail at x
        // 200 is drawn at 50. Width and height grow separately, so the picture ends with the
        // screen's proportions, whatever its own are.
        int const x = static_cast<int>(static_cast<float>(item.getThumbX()) * (1 - z));
        int const y = static_cast<int>((1 - z) * static_cast<float>(item.getThumbY()));
        int const width =
            static_cast<int>(static_cast<float>(item.getThumbWidth()) +
                             z * static_cast<float>(SCREEN_WIDTH - item.getThumbWidth()));
        int const height =
            static_cast<int>(static_cast<float>(item.getThumbHeight()) +
                             z * static_cast<float>(SCREEN_HEIGHT - item.getThumbHeight()));
        // These bounds need no restoring, since the item sets its own again before each draw.
        quads->setMeshBounds(mesh, static_cast<float>(x), static_cast<float>(y),
                             static_cast<float>(width), static_cast<float>(height),
                             ANCHOR_LEFT_TOP);
        quads->setGroupVisible(quadgroups::UNLOCKABLE_PICTURES, true);
        quads->setMeshVisible(mesh, true);
        quads->render(g, PICTURE_SCOPE);
        quads->setMeshVisible(mesh, false);
        quads->setGroupVisible(quadgroups::UNLOCKABLE_PICTURES, false);
    }
    ApplicationLink* app = application();
    // No buttons are drawn over the picture while the fade runs.
    if (app && app->isFading())
        return;
    // Drawn a second time because the picture now covers the one drawn by the base class.
    m_backButton.render(g, 0, 0);
    if (m_displayState == FULL_VIEW)
        m_saveButton.render(g, 0, 0);
}

bool UnlockableWindow::pointerPressed(int x, int y, int pointerId) {
    // Presses count only while browsing; in the full view the release alone is acted on.
    if (m_displayState != BROWSING)
        return false;
    TitledWindow::pointerPressed(x, y, pointerId);
    if (m_saveButton.contains(x, y))
        m_saveButton.pointerPressed(x, y, pointerId);
    else
        m_unlockablePanel.pointerPressed(m_unlockablePanel.toRelativeX(x),
                                         m_unlockablePanel.toRelativeY(y), pointerId);
    return true;
}

bool UnlockableWindow::pointerDragged(int x, int y, int pointerId) {
    if (m_displayState != BROWSING)
        return false;
    TitledWindow::pointerDragged(x, y, pointerId);
    if (m_saveButton.isPressed() && !m_saveButton.contains(x, y)) {
        m_saveButton.unpress();
        return false;
    }
    // The panel gets window coordinates here, whereas press and release convert them first.
    return m_unlockablePanel.dragWithin(x, y, pointerId);
}

bool UnlockableWindow::pointerReleased(int x, int y, int pointerId) {
    if (m_displayState == FULL_VIEW) {
        // The window stays open: save and back both start the zoom-out.
        if (m_saveButton.contains(x, y)) {
            // Passing the release on activates the button, and the next update does the saving.
            m_saveButton.pointerReleased(x, y, pointerId);
            m_displayState = ZOOMING_OUT;
            m_timer = ZOOM_MILLIS;
        } else if (m_backButton.contains(x, y)) {
            // The back button is not given this release, so the base class finds no activation and
            // does not close the window.
            m_displayState = ZOOMING_OUT;
            m_timer = ZOOM_MILLIS;
            ADManager::GetInstance()->SetADBannerPosition(adbanner::UNLOCKABLES);
        }
        return true;
    }
    // Releases during either zoom are ignored, so a running zoom cannot be restarted or turned
    // round.
    if (m_displayState != BROWSING)
        return false;
    // While browsing, back works as in the base class and leads to the window closing.
    TitledWindow::pointerReleased(x, y, pointerId);
    if (m_unlockablePanel.contains(x, y)) {
        m_unlockablePanel.pointerReleased(m_unlockablePanel.toRelativeX(x),
                                          m_unlockablePanel.toRelativeY(y), pointerId);
        return true;
    }
    // The arrows stand outside the carousel, so they are tried once the release has missed it.
    if (m_rightArrow.contains(x, y)) {
        m_unlockablePanel.next();
        m_rightArrow.pointerReleased(x, y, pointerId);
    } else if (m_leftArrow.contains(x, y)) {
        m_unlockablePanel.prev();
        m_leftArrow.pointerReleased(x, y, pointerId);
    }
    return false;
}

}  // namespace UI
