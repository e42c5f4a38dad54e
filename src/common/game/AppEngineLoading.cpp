// The engine's loading screens (a page of "loading_screen_data.bin" drawn into the texture of
// a small 3D scene, scrolling while a level loads), the statistic texts, the about text and the
// conversions between race times and leaderboard scores.
#include "game/AppEngine.h"
#include "generic/ResourceNames.h"

#include "UIWindows/LoadingScreen.h"
#include "generic/AssetIds.h"
#include "microedition/DataInputStream.h"
#include "microedition/Image.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Image2D.h"
#include "platform/foundation/BundleInfo.h"

#include <algorithm>
#include <cstdint>

namespace {

// A page is at least its colour byte and its element count.
constexpr int MIN_SCREEN_BYTES = 5;
// The page model and its appearance are both loaded under this cache number, and
// deinitLoadingScreen frees by it, so the two sides must keep using the same one.
constexpr int CACHE_LOADING_SCREEN = 16;
constexpr float START_SCROLL = 1.6f;
// Negative, so the scroll value falls with time: a 16 ms frame takes off 0.00016, and one full
// texture height (1.0) takes 100,000 ms.
constexpr float SCROLL_PER_MS = -0.00001f;
// Texts by their names, so that the all-ids check sees every text this file asks for.
constexpr int TEXT_ABOUT = TextManager::ABOUT_TEXT_TEMPLATE;
constexpr int ABOUT_SLOT = TextManager::RUNTIME_STRING_ABOUT;
constexpr int TEXT_NONE = TextManager::TEXT_NONE;
constexpr int TEXT_PAIR_SEPARATOR = TextManager::SEPARATOR_PAIR;
constexpr int TEXT_LABEL_SEPARATOR = TextManager::SEPARATOR_LABEL;
constexpr int TEXT_TIME_NONE = TextManager::TIME_NONE;

}  // namespace

// Builds the world that every loading screen shares: a camera and a white background, with no page
// in it yet. It has to run before initLoadingScreen, which refuses to work without the world.
void AppEngine::loadLoadingAssets() {
    {
        // The inner block ends this lock before loadLoadingScreens is called. That method takes
        // the same mutex, and a std::mutex must not be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_loadingLock);
        auto* world = new m3g::World();
        m_loadingWorld = world;
        m_loadingCamera = new m3g::Camera();
        // The canvas is shown in landscape; before it is shown its size is not known yet.
        int const width = getWidth();
        int const height = getHeight();
        // Height over width, the inverse of the usual ratio, because initLoadingScreen turns the
        // camera by 90 degrees. A 480 by 320 canvas gives 0.667; an unknown size falls back to
        // 0.75.
        float const aspect =
            width > 0 && height > 0 ? static_cast<float>(height) / width : 768.0f / 1024.0f;
        m_loadingCamera->setPerspective(54, aspect, 0.01f, 2.0f);
        world->addChild(m_loadingCamera);
        world->setActiveCamera(m_loadingCamera);
        auto* background = new m3g::Background();
        background->setColorClearEnable(true);
        background->setColor(static_cast<int>(0xFFFFFFFF));
        background->setDepthClearEnable(true);
        world->setBackground(background);
        m_loadingCameraTransform = new m3g::Transform();
        m_loadingScrollValue = 0;
    }
    loadLoadingScreens();
}

// Reads and parses the file before taking the lock, so a thread drawing or updating the loading
// screen waits only for the final move. The old list is replaced as a whole.
void AppEngine::loadLoadingScreens() {
    std::vector<std::unique_ptr<UI::LoadingScreen>> screens = UI::LoadingScreen::loadScreens(
        ResourceManager::loadBinaryFile(resources::LOADING_SCREENS_FILE));
    std::lock_guard<std::mutex> lock(m_loadingLock);
    m_loadingScreens = std::move(screens);
}

void AppEngine::freeLoadingScreens() {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    m_loadingScreens.clear();
}

int AppEngine::getLoadingScreenCount() const {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    return static_cast<int>(m_loadingScreens.size());
}

// The lock covers only the lookup. The list keeps ownership, so the pointer dies with the next
// freeLoadingScreens or loadLoadingScreens. An index outside the list gives null.
UI::LoadingScreen* AppEngine::getLoadingScreen(int index) const {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    if (index < 0 || index >= static_cast<int>(m_loadingScreens.size()))
        return nullptr;
    return m_loadingScreens[static_cast<size_t>(index)].get();
}

// Draws page number index into an off-screen image, makes a texture of it, puts the matching page
// model into the loading world and aims the camera at it. Returns false, with the current page
// untouched, when the world is not built, the index is out of range or the image cannot be
// created. Pair each successful call with deinitLoadingScreen.
bool AppEngine::initLoadingScreen(int index) {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    if (!m_loadingWorld || index < 0 || index >= static_cast<int>(m_loadingScreens.size()))
        return false;
    UI::LoadingScreen& screen = *m_loadingScreens[static_cast<size_t>(index)];
    // Just two image sizes exist, matching the two kinds of page model. A page exactly
    // SHORT_HEIGHT high already takes the tall one.
    int const imageHeight = screen.getTotalHeight() < UI::LoadingScreen::SHORT_HEIGHT
                                ? UI::LoadingScreen::SHORT_HEIGHT
                                : UI::LoadingScreen::TALL_HEIGHT;
    midp::ReferenceCountedPointer<midp::Image> const image(
        midp::Image::createImage(UI::LoadingScreen::WIDTH, imageHeight));
    if (!image)
        return false;
    {
        midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
        g->setClip(0, 0, UI::LoadingScreen::WIDTH, imageHeight);
        screen.render(g, 0, 0);
    }
    midp::ReferenceCountedPointer<m3g::Image2D> const picture(
        new m3g::Image2D(m3g::Image2D::RGB, image));
    // Only colours 0 to 2 have a page model: any other is shown on the white one.
    int const colour = screen.getColour() <= 2 ? screen.getColour() : 0;
    // The models of one size are numbered in colour order, so the colour is added to the first id:
    // a short page of colour 2 uses SHORT_LOADING_PAGE + 2, and colour 5 has become 0 above.
    int const model =
        (imageHeight == UI::LoadingScreen::SHORT_HEIGHT ? assetmodels::SHORT_LOADING_PAGE
                                                        : assetmodels::TALL_LOADING_PAGE) +
        colour;
    m_loadingPageNode = m_m3gAssets.loadModel(model, CACHE_LOADING_SCREEN);
    if (m_loadingPageNode) {
        // The page joins the world before the camera is placed, since getTransformTo needs a path
        // between the two nodes.
        M3GAssets::addNode(m_loadingWorld, m_loadingPageNode);
        m3g::Node* const target =
            m3g::m3g_cast<m3g::Node>(m_loadingPageNode->find(scenenodes::LOADING_PAGE_CAMERA));
        m3g::Transform placement;
        // Without the camera node, or a path from it to the world, the loading camera keeps the
        // transform it had.
        if (target && target->getTransformTo(m_loadingWorld, &placement)) {
            // Post-multiplied steps act on a point in reverse order: the quarter turn comes first,
            // then the small shift, which therefore runs along the page camera's own y axis and
            // not the turned one.
            placement.postTranslate(0, 0.005f, 0);
            placement.postRotate(90, 0, 0, 1);
            m_loadingCamera->setTransform(&placement);
        }
    }
    m_loadingPageAppearance =
        m_m3gAssets.loadTexturedAppearance(assettextures::LOADING_PAGE, CACHE_LOADING_SCREEN);
    m_loadingPageTexture = M3GAssets::createTexture2D(picture, 210, 209, 228);
    if (m_loadingPageAppearance)
        m_loadingPageAppearance->setTexture(0, m_loadingPageTexture);
    m_loadingScrollValue = START_SCROLL;
    m_loadingPageTexture->setTranslation(0, START_SCROLL, 0);
    // Scrolling is switched on for each new screen, so a caller that wants a still page must call
    // setScrollingLoad(false) after this method, not before.
    m_scrollingLoad = true;
    return true;
}

// Takes the page out again but keeps the world, the camera and the parsed screens, so another
// initLoadingScreen can follow. The null texture also makes updateLoading return early.
void AppEngine::deinitLoadingScreen() {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    m_m3gAssets.freeCaches(CACHE_LOADING_SCREEN);
    if (m_loadingWorld && m_loadingPageNode)
        m_loadingWorld->removeChild(m_loadingPageNode);
    m_loadingPageNode = nullptr;
    m_loadingPageAppearance = nullptr;
    m_loadingPageTexture = nullptr;
}

// Moves the page by dt milliseconds. The texture is set even when scrolling is off, so a value
// given through setLoadingScrollValue still shows.
void AppEngine::updateLoading(int dt) {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    if (!m_loadingPageTexture)
        return;
    if (m_scrollingLoad)
        m_loadingScrollValue += static_cast<float>(dt) * SCROLL_PER_MS;
    // Whole texture heights are added until the value is no longer negative: -0.25 becomes 0.75.
    // Values above 1, such as the starting 1.6, are left to run down by themselves.
    while (m_loadingScrollValue < 0)
        m_loadingScrollValue += 1.0f;
    m_loadingPageTexture->setTranslation(0, m_loadingScrollValue, 0);
}

// The lock is held for the whole draw, so the page cannot be replaced or removed halfway through.
// Each bindTarget needs its releaseTarget, which is why the early return stands before both.
void AppEngine::renderLoading(midp::Graphics* g) {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    if (!m_loadingWorld)
        return;
    m3g::Graphics3D* const g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(g);
    g3d->setViewport(0, 0, getWidth(), getHeight());
    g3d->render(m_loadingWorld);
    g3d->releaseTarget();
}

float AppEngine::getLoadingScrollValue() const {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    return m_loadingScrollValue;
}

// Changes only the number; the texture follows at the next updateLoading, which also wraps a
// negative value.
void AppEngine::setLoadingScrollValue(float value) {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    m_loadingScrollValue = value;
}

void AppEngine::setScrollingLoad(bool scrolling) {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    m_scrollingLoad = scrolling;
}

bool AppEngine::isScrollingLoad() const {
    std::lock_guard<std::mutex> lock(m_loadingLock);
    return m_scrollingLoad;
}

// ---------------------------------------------------------------------------------------------
// Texts

void AppEngine::initAboutString() {
    // A bundle without a version, or one with no text form, puts an empty text into the template.
    std::optional<platform::Value> const version = platform::bundleInfoValue("CFBundleVersion");
    std::optional<std::string> const text = version ? version->toText() : std::nullopt;
    midp::ReferenceCountedPointer<midp::String> const versionText(
        midp::String::fromUTF8(text.value_or("")));
    m_textManager.dynamicString(ABOUT_SLOT, TEXT_ABOUT, versionText);
}

// Works in the text manager's own buffer, cleared first, so the result must be used before
// anything else clears that buffer.
midp::StringBuffer* AppEngine::getStatLabel(int labelId) {
    midp::StringBuffer* const buffer = m_textManager.clearStringBuffer();
    m_textManager.appendStringIdToBuffer(buffer, labelId);
    m_textManager.appendStringIdToBuffer(buffer, TEXT_LABEL_SEPARATOR);
    return buffer;
}

// Appends the value in the form its type asks for. An unknown type appends nothing, which leaves a
// label standing alone.
void AppEngine::appendStatValue(midp::StringBuffer* buffer, int type, int value) {
    switch (type) {
        case STAT_INT:
            m_textManager.appendIntToBuffer(buffer, value);
            break;
        case STAT_PAIR:
            // The sign bit marks a pair with no result, shown as two dashes around the separator.
            if (value < 0) {
                buffer->append("-");
                m_textManager.appendStringIdToBuffer(buffer, TEXT_PAIR_SEPARATOR);
                buffer->append("-");
            } else {
                // The first number sits in bits 16 to 23 and the second in bits 0 to 7: 0x0003000A
                // shows 3 and 10. Neither can show more than 255.
                m_textManager.appendIntToBuffer(buffer, (value >> 16) & 0xFF);
                m_textManager.appendStringIdToBuffer(buffer, TEXT_PAIR_SEPARATOR);
                m_textManager.appendIntToBuffer(buffer, value & 0xFF);
            }
            break;
        case STAT_TIME_OR_NONE:
            if (value < 0) {
                m_textManager.appendStringIdToBuffer(buffer, TEXT_TIME_NONE);
                break;
            }
            // From here a time of zero or more is formatted like STAT_TIME. Plain STAT_TIME has no
            // check for negative values.
            [[fallthrough]];
        case STAT_TIME:
            m_textManager.appendMillisTimeToBuffer(buffer, value, 2);
            break;
        default:
            break;
    }
}

void AppEngine::drawStatString(midp::Graphics* g, int font, int labelId, int type, int value, int x,
                               int y, int anchor) {
    midp::StringBuffer* buffer = nullptr;
    // With no label the value starts the line, without separator or space.
    if (labelId == TEXT_NONE) {
        buffer = m_textManager.clearStringBuffer();
    } else {
        buffer = getStatLabel(labelId);
        buffer->append(" ");
    }
    appendStatValue(buffer, type, value);
    m_textManager.drawString(g, buffer, font, x, y, anchor);
}

void AppEngine::drawOfStatString(midp::Graphics* g, int font, int labelId, int a, int b, int x,
                                 int y, int anchor) {
    // Packs a and b the way STAT_PAIR unpacks them: 3 of 10 becomes 0x0003000A. The shift is done
    // unsigned, so a negative a is well defined; -1 sets the sign bit and shows as dashes. Both
    // counts should stay within 0 to 255.
    int const packed =
        static_cast<int>((static_cast<unsigned>(a) << 16) | static_cast<unsigned>(b));
    drawStatString(g, font, labelId, STAT_PAIR, packed, x, y, anchor);
}

// ---------------------------------------------------------------------------------------------
// Leaderboard scores

namespace {

// The level's one-star speed-run limit; 0 for a level outside the table.
int oneStarLimit(LevelData const& levels, int levelIndex) {
    Level const* const level = levels.getLevel(levelIndex);
    return level ? level->getSpeedRunRequirementMillis(1) : 0;
}

// Scores and times come from the leaderboard service: the difference saturates instead of
// wrapping.
int limitMinus(int limit, int value) {
    // The 64-bit subtraction cannot overflow: 60000 minus INT32_MIN is 2147543648, which is then
    // held at INT32_MAX.
    int64_t const difference = static_cast<int64_t>(limit) - value;
    return static_cast<int>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
}

}  // namespace

// The inverse of timeToPylonScore, as both subtract from the same limit: with a limit of 60000,
// score 15000 gives back 45000 ms. A saturated score does not convert back exactly.
int AppEngine::pylonScoreToTime(int score, int levelIndex) {
    return limitMinus(oneStarLimit(m_levelData, levelIndex), score);
}

// The score is the time left under the one-star limit, so faster runs score higher: 45000 ms
// against 60000 gives 15000, and 70000 ms gives -10000. A level outside the table has limit 0, so
// its score is the negated time.
int AppEngine::timeToPylonScore(int timeMs, int levelIndex) {
    return limitMinus(oneStarLimit(m_levelData, levelIndex), timeMs);
}
