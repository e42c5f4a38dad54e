#include "support/GameDataReaders.h"

#include "UIWindows/LoadingScreen.h"
#include "UIWindows/UnlockableWindow.h"
#include "content/AchievementWriter.h"
#include "content/FontTableWriter.h"
#include "content/GameObjectDataWriter.h"
#include "content/GhostFileWriter.h"
#include "content/LevelTableWriter.h"
#include "content/LoadingScreenWriter.h"
#include "content/QuadFileWriter.h"
#include "content/RunnerDataWriter.h"
#include "content/SettingsWriter.h"
#include "content/StringFileWriter.h"
#include "content/UnlockablesWriter.h"
#include "content/Utf16TextWriter.h"
#include "content/ZipWriter.h"
#include "game/AppEngine.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameObjectData.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/GhostAnimation.h"
#include "game/world/MathFrustum.h"
#include "game/world/SyloMap.h"
#include "microedition/Font.h"
#include "microedition/Image.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/WebView.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/ZipUtility.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXLogin.h"
#include "sdk/screens/PRXOfflinePage.h"
#include "support/AssetAndSoundReaders.h"
#include "support/ByteStreams.h"
#include "support/GameDataFixtures.h"
#include "support/GameFolders.h"
#include "support/LevelMaps.h"
#include "support/PylonReplyReaders.h"
#include "support/QuadManager.h"
#include "support/SocialCacheReaders.h"
#include "support/TextBundle.h"
#include "text/LocaleManager.h"
#include "text/TextManager.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {
namespace {

// Asks the level table every question its callers ask, so that whatever it read is used.
void touchLevels(LevelData& levels) {
    for (int i = 0; i < levels.getLevelNum(); ++i) {
        Level* level = levels.getLevel(i);
        level->getMapResId();
        level->getNumStarsAchieved();
        level->getNumBagsFound();
        level->isBagFound(i);
        level->getIntroVessaAnim(1);
    }
    for (int i = 0; i < levels.getModelSetNum(); ++i)
        levels.getModelSet(i)->getUserId(0);
    levels.calcNextContinueLevel();
    levels.calculateNumCollectedStars();
    levels.isStoryLevelComplete();
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, levels.getNumUnlockedLevels());
    levels.setLevelComplete(1000, midp::array<bool>(3));
}

// Runs every hook once, so that whatever the table made is exercised.
void touchAchievements(AchievementData& achievements) {
    achievements.registerLevelStart(1);
    achievements.update(40);
    for (int i = 0; i < 4; ++i) {
        achievements.registerAttackStart();
        achievements.registerZiplineDrop();
        achievements.registerKill(i);
        achievements.registerRivalKill(i << 10);
        achievements.registerSprintOn(i << 12);
        achievements.registerBag();
    }
    achievements.registerDisarm();
    achievements.registerEnemyFall();
    achievements.registerRunDist(150.5f);
    achievements.registerFallDist(150.5f);
    achievements.registerPopupBox(2215);
    achievements.registerStars();
    achievements.registerLevelComplete();
    achievements.registerLevelEnd();
    achievements.registerGameEnd();
    achievements.getBadgeCount();
}

std::vector<uint8_t> levelTableSeed() {
    return levelTableBytes();
}

void readLevelTable(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    writeBundleResource(folders, 200, bytes);
    AppEngine engine;
    engine.getLevelData()->loadData();
    touchLevels(*engine.getLevelData());
}

std::vector<uint8_t> levelProgressSeed() {
    content::LevelProgress progress;
    progress.unlockedLevels = 2;
    progress.lastCompletedStoryLevel = 1;
    progress.levels = {{0, true, 95000, {true, false, true}},
                       {1, true, -1, {}},
                       {3, false, 123456, std::vector<bool>(25, true)}};
    return content::writeLevelProgress(progress);
}

void readLevelProgress(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    writeBundleResource(folders, 200, levelTableBytes());
    writeDocument(folders, LevelData::PROGRESS_FILENAME, bytes);
    AppEngine engine;
    engine.getLevelData()->loadData();
    touchLevels(*engine.getLevelData());
}

std::vector<uint8_t> achievementTableSeed() {
    return achievementTableBytes();
}

void readAchievementTable(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    writeBundleResource(folders, 200, levelTableBytes());
    writeBundleResource(folders, 181, bytes);
    AppEngine engine;
    engine.getLevelData()->loadData();
    engine.getAchievementData()->loadData();
    touchAchievements(*engine.getAchievementData());
}

std::vector<uint8_t> achievementSaveSeed() {
    content::AchievementSave save;
    save.count = static_cast<int32_t>(achievementTableFixture().size());
    save.counts = {3, 7, 1, 2, 0, 9, 4, 0};
    save.distances = {50.5f, 10, 0, 99.9f, 0, 0, 1};
    save.timeMillis = 60000;
    save.complete.assign(static_cast<size_t>(save.count), false);
    save.complete[4] = true;
    return content::writeAchievementSave(save);
}

void readAchievementSave(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    writeBundleResource(folders, 200, levelTableBytes());
    writeBundleResource(folders, 181, achievementTableBytes());
    writeDocument(folders, AchievementData::SAVE_FILENAME, bytes);
    AppEngine engine;
    engine.getLevelData()->loadData();
    engine.getAchievementData()->loadData();
    touchAchievements(*engine.getAchievementData());
}

std::vector<uint8_t> gameOptionsSeed() {
    return content::writeGameOptions({});
}

// Puts the bytes in the documents folder under name, then lets an engine read and save them.
void readEngineDocument(char const* name, std::vector<uint8_t> const& bytes,
                        void (*readAndSave)(AppEngine&)) {
    GameFolders folders;
    writeDocument(folders, name, bytes);
    AppEngine engine;
    readAndSave(engine);
}

void readGameOptions(std::vector<uint8_t> const& bytes) {
    readEngineDocument(AppEngine::GAME_OPTIONS_FILENAME, bytes, [](AppEngine& engine) {
        engine.loadGameOptions();
        engine.saveGameOptions();
    });
}

std::vector<uint8_t> appSettingsSeed() {
    content::AppSettings settings;
    settings.effectVolume = 0.5f;
    settings.text = "12.1";
    return content::writeAppSettings(settings);
}

void readAppSettings(std::vector<uint8_t> const& bytes) {
    readEngineDocument(AppEngine::APP_SETTINGS_FILENAME, bytes, [](AppEngine& engine) {
        engine.loadRMSAppSettings();
        engine.saveRMSAppSettings();
    });
}

std::vector<uint8_t> pendingChallengesSeed() {
    content::PendingChallenges pending;
    pending.challenges = {{"1234", "Race me!"}, {"99", ""}};
    return content::writePendingChallenges(pending);
}

void readPendingChallenges(std::vector<uint8_t> const& bytes) {
    readEngineDocument(AppEngine::PENDING_CHALLENGES_FILENAME, bytes, [](AppEngine& engine) {
        engine.loadPendingChallenges();
        engine.getNextPendingChallenge();
        engine.savePendingChallenges();
    });
}

std::vector<uint8_t> gameObjectsSeed() {
    std::vector<content::GameObjectType> types(24);
    types[0] = {17, 2};
    types[3] = {20, 1};
    types[19] = {24, 1};
    types[23] = {16, 0};
    return content::writeGameObjectData(types);
}

void readGameObjects(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    writeBundleResource(folders, GameObjectData::RESOURCE_ID, bytes);
    GameObjectData data;
    data.loadData();
    for (int type = -1; type <= data.getNumTypes(); ++type) {
        data.getFlags(type);
        data.getCollidesWith(type);
    }
}

std::vector<uint8_t> stringsSeed() {
    std::vector<uint8_t> bytes;
    std::string error;
    content::writeStringFile(
        {"seed", {"English", "Play", "", "Found \\0 of \\1", "\xC3\xA4\xE2\x82\xAC"}}, bytes,
        error);
    return bytes;
}

void readStrings(std::vector<uint8_t> const& bytes) {
    midp::ReferenceCountedPointer<midp::InputStream> const in(byteStream(bytes));
    LocaleManager::Strings const texts = LocaleManager::readStrings(in);
    for (int i = 0; i < texts.length; ++i)
        (void)texts[i]->length();
}

std::vector<uint8_t> fontsSeed() {
    content::FontEntry shadowed = trueTypeFont(30);
    shadowed.style = 2;
    shadowed.dropShadow = true;
    shadowed.shadowY = 3;
    shadowed.shadowBlur = 4;
    std::vector<content::FontEntry> const fonts = {platformFont("Helvetica-Bold", 20), shadowed,
                                                   platformFont("NoSuchFont", 12)};
    std::vector<uint8_t> bytes;
    std::string error;
    content::writeFontTable(fonts, bytes, error);
    return bytes;
}

// The table is built and every font measured; drawing stays out, since sizes and shadows
// from the table decide how large an image each text needs.
void readFonts(std::vector<uint8_t> const& bytes) {
    TextManager texts;
    midp::ReferenceCountedPointer<midp::InputStream> const in(byteStream(bytes));
    texts.initFonts(in);
    midp::ReferenceCountedPointer<midp::String> const word(new midp::String("Skyvault"));
    for (int font = 0; font < texts.getFontCount(); ++font) {
        texts.getStringWidth(word, font);
        texts.getLineHeight(font);
        int l = 0, r = 0, t = 0, b = 0;
        texts.getStringRenderer(font)->getStringTexturePadding(l, r, t, b);
    }
}

std::vector<uint8_t> trueTypeSeed() {
    std::ifstream in(DEJAVU_SANS_BOLD_OBLIQUE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void readTrueType(std::vector<uint8_t> const& bytes) {
    midp::ReferenceCountedPointer<midp::Font> const font(
        midp::Font::getFont(byteStream(bytes), 20));
    if (!font)
        return;
    midp::ReferenceCountedPointer<midp::String> const word(new midp::String("Skyvault"));
    font->stringWidth(word);
    font->substringWidth(word, 2, 4);
    font->canRenderString(word);
    int l = 0, r = 0, t = 0, b = 0;
    font->getLayoutPadding(l, r, t, b);
}

// A quad file of every section: two images and textures (one mirrored), a small group tree,
// flat and textured quads with anchors, a bordered frame with its two stretch animations and
// a looping animation.
std::vector<uint8_t> quadFileSeed() {
    namespace q = content::quads;
    q::QuadFile file;
    file.images = {70, 63};
    file.textures = {{0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 8, 0, -16, 32}};
    file.groups.resize(3);
    file.groups[1].parent = 0;
    file.groups[2].parent = 1;
    file.groups[2].visible = false;
    q::Quad a;
    a.group = 0;
    a.width = -1;
    a.height = 40;
    a.anchor = 2 | 0x20;
    q::Quad b;
    b.group = 1;
    b.texture = 1;
    b.x = 100;
    b.y = 50;
    b.width = 33;
    b.height = 17;
    b.rotation = 30;
    file.quads = {a, b};
    q::StretchFrame frame;
    frame.group = 2;
    for (int piece = 0; piece < 9; ++piece)
        frame.pieces[piece].texture = 0;
    q::addStretchFrame(file, frame);
    file.animations.push_back({5,
                               {{1, q::OFFSET_X}, {1, q::ALPHA}},
                               {{100, {0, 0x10000}}, {50, {10 << 16, 0}}, {0, {0, 0x10000}}}});
    std::string error;
    q::linkQuadRanges(file, error);
    return q::writeQuadFile(file).bytes;
}

// Reads the file and then walks everything it made: every group built and freed, every
// animation played both ways and snapped, every quad asked where it is.
void readQuadFile(std::vector<uint8_t> const& bytes) {
    QuadManager quads;
    quads.loadQuadData(byteStream(bytes), 1024, 768);
    for (int g = 0; g < quads.getGroupCount(); ++g)
        quads.loadQuads(g);
    for (int i = 0; i < quads.getAnimCount(); ++i) {
        quads.playAnim(i, AnimPlayerQuad::FLAG_LOOP);
        quads.updateAnim(i, 135);
        quads.playAnimReverse(i, AnimPlayerQuad::FLAG_RESTART | AnimPlayerQuad::FLAG_LOOP);
        quads.updateAnim(i, 70);
        quads.setAnimTime(i, -70);
        quads.setAnimFrame(i, quads.getAnimPlayer(i)->getLastKeyframeIndex());
    }
    for (int quad = 0; quad < quads.getMeshCount(); ++quad) {
        int x = 0, y = 0, w = 0, h = 0;
        quads.getMeshBounds(quad, x, y, w, h);
        quads.isPointWithinMesh(quad, x + w, y + h, 2, 2);
        quads.getMeshRight(quad);
        quads.getMeshBottom(quad);
    }
    for (int g = quads.getGroupCount() - 1; g >= 0; --g)
        quads.freeQuads(g);
}

// Two pages: a short one of centred and left texts in every loading font, and one with a
// picture and texts in several fonts.
std::vector<uint8_t> loadingScreensSeed() {
    using content::LoadingElement;
    auto text = [](int id, int font, int flags) {
        LoadingElement e;
        e.textId = id;
        e.font = font;
        e.flags = flags;
        return e;
    };
    content::LoadingPage first;
    for (int font = 22; font <= 27; ++font)
        first.elements.push_back(text(2267 + font - 22, font, font % 2 == 0 ? 2 : 0));
    content::LoadingPage second;
    second.colour = 2;
    LoadingElement picture;
    picture.kind = LoadingElement::PICTURE;
    picture.width = 256;
    picture.height = 96;
    picture.y = 94;
    picture.flags = 2 | 32;
    second.elements = {picture, text(2388, 27, 2), text(2048, 24, 0), text(2300, 26, 4)};
    return content::writeLoadingScreens({first, second}).bytes;
}

// Reads the pages and draws each into an image, as the engine does.
void readLoadingScreens(std::vector<uint8_t> const& bytes) {
    AppEngine engine;
    for (auto const& screen : UI::LoadingScreen::loadScreens(byteStream(bytes))) {
        midp::ReferenceCountedPointer<midp::Image> const image(midp::Image::createImage(
            UI::LoadingScreen::WIDTH, screen->getTotalHeight() < 512 ? 512 : 1024));
        midp::ReferenceCountedPointer<midp::Graphics> const g(image->getGraphics());
        screen->render(g, 0, 0);
        screen->getColour();
    }
}

// Three pictures: free, one achievement, and many.
std::vector<uint8_t> unlockablesSeed() {
    content::Unlockable const items[] = {{18, 18, 18, 0}, {1, 1, 1, 1}, {19, 19, 19, 12}};
    return content::writeUnlockables(items).bytes;
}

// Reads the records and builds the carousel's items from them, as the unlockables screen does.
void readUnlockables(std::vector<uint8_t> const& bytes) {
    AppEngine engine;
    midp::ReferenceCountedPointer<midp::InputStream> const in(byteStream(bytes));
    for (UI::UnlockableEntry const& entry : UI::readUnlockables(in.get())) {
        UI::UnlockableItem item(entry.quadId, entry.saveImageId, entry.textId,
                                entry.badgesRequired);
        item.isUnlocked();
        item.getDescription();
        item.getQuadId();
    }
}

std::vector<uint8_t> levelMapSeed() {
    return content::writeLevelMap(everyRecordLevel()).bytes;
}

// Loads the bytes as a level map with every kind of object built, then runs a frame, the
// culling, the queries and the resets over whatever loaded.
void readLevelMap(std::vector<uint8_t> const& bytes) {
    LevelWorld world;
    LevelObjectRecorder recorder;
    world.writeLevelBytes(bytes);
    SyloMap& map = world.map();
    if (!map.loadMap(TEST_LEVEL_RESOURCE, world.world()))
        return;
    map.updateObjects(34);
    map.updateObjectCollisions();
    map.updateChunkVisibility(34);
    MathFrustum view;
    view.set({20, 1, 12}, {20, 1, 0}, 0.1f, 200, 60, 1024, 768);
    map.cullView(view);
    map.updateObjectCulling(0, view);
    for (float x = map.getMinX() - 1; x <= map.getMaxX() + 1; x += 3) {
        float t = 0;
        map.intersects(MathVector(x, 0.5f, 0), x > 40 ? 1 : 0);
        map.calculateCollision(MathLine(x, 5, 0, 0, -10, 0), t, 0);
        map.getAttributeShapeAt(MathLine(x, 5, 0, 0, -10, 0), 0);
        map.calculateCollisionMoveOut(MathLine(x, -0.5f, 0, 0, 2, 0), 0);
    }
    map.resetCheckpoint();
    map.resetLevel();
    map.freeMap();
}

// Runner data, blend sets and ghost files.

std::vector<uint8_t> runnerDataSeed() {
    content::RunnerData data;
    data.solos = {{63, 123, 0, false}, {39, 40, 1, true}, {68, 67, 1, false}};
    data.origins = {{2, 0, 1, true, false, 0, false}, {32, 30, 31, false, true, 1.25, true}};
    data.blends = {{64, 41, 63, 43}};
    return content::writeRunnerData(data);
}

void readRunnerData(std::vector<uint8_t> const& bytes) {
    ByteDataStream stream(bytes);
    GameObjectRunnerData data;
    data.loadData(stream.stream());
    for (int i = -1; i <= data.getSoloCount(); ++i)
        data.getSoloAnim(i);
    for (int i = -1; i <= data.getOriginCount(); ++i)
        data.getOriginAnim(i);
    for (int i = -1; i <= data.get3ChannelBlendCount(); ++i)
        data.get3ChannelBlendAnim(i);
}

std::vector<uint8_t> blendSetsSeed() {
    return content::writeBlendSets({{{0, 200}, {1, 300}, {73, 90}}, {{74, 200}, {107, 0}}});
}

void readBlendSets(std::vector<uint8_t> const& bytes) {
    AppEngine engine;
    ByteDataStream stream(bytes);
    AnimationBlenderData& data = *AppEngine::getAnimationBlenderData();
    data.loadData(stream.stream());
    // Every set's blender, every channel weighted and faded, on no model.
    for (int set = -1; set <= data.getSetCount(); ++set) {
        midp::ReferenceCountedPointer<AnimationBlender> blender(
            new AnimationBlender(set, AppEngine::getAnimationBlenderData()));
        for (int c = -1; c <= blender->getChannelCount(); ++c)
            blender->setChannelWeight(c, 1.0f, c & 7);
        blender->update(100, true);
    }
}

std::vector<uint8_t> ghostSeed() {
    return content::writeGhostFile({{0, {1, 2, 3}, 8, 0},
                                    {500, {2, 2, 3}, 5, 0.5f},
                                    {120, {3, 2.5f, 3}, 1, -1},
                                    {900, {4, 2, 3}, 98, 0}});
}

void readGhost(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    AppEngine engine;
    midp::ReferenceCountedPointer<midp::InputStream> in(byteStream(bytes));
    if (in->read() != GhostAnimationRecorder::FILE_VERSION)
        return;
    midp::ReferenceCountedPointer<GhostAnimationPlayback> playback(
        GhostAnimationPlayback::read(in));
    if (!playback)
        return;
    // A ghost replays whatever the file holds (without a registry it has no body).
    midp::ReferenceCountedPointer<GameObjectGhost> ghost(new GameObjectGhost(nullptr, playback));
    ghost->resetLevel();
    for (int frame = 0; frame < 20; ++frame)
        ghost->update(340);
}

// The player's user defaults as the program writes them: nested containers, every scalar
// kind and texts beyond ASCII (which a binary plist stores as UTF-16).
std::vector<uint8_t> userDefaultsSeed(platform::PropertyListFormat format) {
    using platform::Value;
    Value defaults = Value::dictionary();
    defaults.set("APP_VERSION", Value("1.0.2"));
    defaults.set("corvidLaunchCount", Value(3));
    defaults.set("musicVolume", Value(0.75));
    defaults.set("shown", Value(true));
    defaults.set("playerName", Value("R\xC3\xA9mi \xE2\x82\xAC"));
    defaults.set("launched", Value(Value::Date{1300000000.5}));
    defaults.set("token", Value(Value::Bytes{1, 2, 3, 0, 255}));
    Value recent = Value::array();
    recent.append(Value("level 2"));
    recent.append(Value(int64_t{-7}));
    Value nested = Value::dictionary();
    nested.set("\xC3\xBC", Value(false));
    recent.append(std::move(nested));
    defaults.set("recent", std::move(recent));
    std::optional<std::string> const bytes = platform::serializePropertyList(defaults, format);
    return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
}

std::vector<uint8_t> xmlDefaultsSeed() {
    return userDefaultsSeed(platform::PropertyListFormat::Xml);
}

std::vector<uint8_t> binaryDefaultsSeed() {
    return userDefaultsSeed(platform::PropertyListFormat::Binary);
}

void readPropertyList(std::vector<uint8_t> const& bytes) {
    platform::parsePropertyList(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

// The SDK exchange's reply handling. Layout: flags (bit 0 a store download, bit 1 resuming
// kept bytes, bit 2 the exchange fails instead of ending), the status (two bytes, big-endian),
// the kept length, the content type and the Content-Range (each a length byte and text), and
// the body. The exchange has used up its retries, so nothing goes back to the network.
std::vector<uint8_t> sdkReplySeed() {
    std::string const type = "application/octet-stream";
    std::string const range = "bytes 4-11/12";
    std::vector<uint8_t> bytes = {0x03, 0x00, 206, 4, static_cast<uint8_t>(type.size())};
    bytes.insert(bytes.end(), type.begin(), type.end());
    bytes.push_back(static_cast<uint8_t>(range.size()));
    bytes.insert(bytes.end(), range.begin(), range.end());
    std::string const body = " \n{\"a\":\"\xC3\xA9\"}\r\n";
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

void readSdkReply(std::vector<uint8_t> const& bytes) {
    static platform::RunLoop loop;
    static CoreController controller(loop);
    CoreController* const before = mtxController;
    mtxController = &controller;
    size_t at = 0;
    auto take = [&](size_t count) {
        size_t const n = std::min(count, bytes.size() - at);
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return text;
    };
    auto byte = [&]() -> uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
    uint8_t const flags = byte();
    long const status = (long{byte()} << 8) | byte();
    size_t const kept = byte();
    std::string const type = take(byte());
    std::string const range = take(byte());
    std::string const body = take(bytes.size());
    downloadState() = DownloadState{};
    if (kept > 0)
        downloadState().dCachedData = platform::Value::Bytes(kept, 0x5A);
    {
        CoreNetwork exchange;
        exchange.networkState = (flags & 1) ? 13 : 22;
        exchange.resumingDownload = (flags & 2) != 0;
        exchange.startingByteIdx = static_cast<int>(kept);
        exchange.noofAttempts = CoreNetwork::kMaxDownloadRetries;
        exchange.didReceiveResponse(status, type, range);
        exchange.didReceiveData(std::string_view(body).substr(0, body.size() / 2));
        exchange.didReceiveData(std::string_view(body).substr(body.size() / 2));
        if (flags & 4)
            exchange.didFailWithError(platform::HttpFailure{});
        else
            exchange.connectionDidFinishLoading();
    }
    CoreNetwork::parseContentRange(range);
    CoreNetwork::replyText(body);
    controller.responseQ.clear();
    downloadState() = DownloadState{};
    mtxController = before;
}

std::vector<uint8_t> jsonSeed() {
    std::string const text =
        R"({"resultCode":0,"list":[1,-2.5e3,true,null,"\u00e9\ud83d\ude00"],"o":{"k":{}}})";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void readJson(std::vector<uint8_t> const& bytes) {
    std::optional<platform::Value> const value = platform::parseJson(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    if (value)
        platform::writeJson(*value);
}

// A reply holding a value for every key the identity and director replies read.
std::vector<uint8_t> sdkJsonReplySeed() {
    std::string const text =
        R"({"resultCode":0,"hwId":7001,"PRXId":1,"sellId":4101,"productId":4102,)"
        R"("bundleId":"b","uid":"a& b","byPass":false,"isAnon":true,"encryptedToken":"t",)"
        R"("userId":"5","enabled":true,"authSrc":["fb"],"displayName":"R","appUpgrade":2,)"
        R"("serverData":[{"key":"meridian.m2u","value":"https://m2u.example"}],)"
        R"("pollIntervals":[{"key":"badgePollInterval","value":60}],"userMessage":"hi"})";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The reply handler of one request type on arbitrary reply text, on a controller of its own;
// the settings a reply changes are put back afterwards.
template <int Type>
void readSdkJsonReply(std::vector<uint8_t> const& bytes) {
    static platform::RunLoop loop;
    static CoreController controller(loop);
    static CoreUserInfo record;
    CoreController* const beforeController = mtxController;
    CoreUserInfo* const beforeRecord = mtxUserInfo;
    ServerBases const bases = currentServerBases();
    mtxController = &controller;
    mtxUserInfo = &record;
    // A user id keeps the director reply from asking for one (that would read the device id).
    record = CoreUserInfo{};
    record.m_QKUID = "1";
    controller.iReturnState = 0;
    NetworkHandler_CallBack(Type, std::string(bytes.begin(), bytes.end()), 1, kModuleIdFlag | 3, 0,
                            "");
    NetworkHandler_ErrorCallBack(Type, 1, 0, 0);
    controller.requestsQ.clear();
    currentServerBases() = bases;
    gGetDirectionUpdateTime.reset();
    mtxController = beforeController;
    mtxUserInfo = beforeRecord;
}

std::vector<uint8_t> userRecordSeed() {
    CoreUserInfo record;
    record.m_QKUID = "50001";
    record.m_ItemsLastUpdatedTime = 10.0;
    record.m_EventsCounter.set("20000", "1");
    record.m_ExcludedMessageIds.append("3");
    std::string const bytes =
        platform::archivedData(record.encodeWithCoder().object()).value_or("");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void readUserRecord(std::vector<uint8_t> const& bytes) {
    std::optional<platform::Value> const root = platform::unarchivedRoot(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    if (!root)
        return;
    std::optional<platform::KeyedDecoder> const decoder = platform::KeyedDecoder::open(
        *root, {CoreUserInfo::kClassName, CoreUserInfo::kOlderClassName});
    if (decoder)
        CoreUserInfo::initWithCoder(*decoder);
}

// A products file with the record, one item and one category's badges.
std::vector<uint8_t> productsFileSeed() {
    CoreUserInfo record;
    record.m_QKUID = "50001";
    MTXProduct item;
    item.m_Title = "Night Roofs";
    item.m_ProdIdentifier = "com.example.pack1";
    platform::Value catalogue = platform::Value::dictionary();
    catalogue.set("4101", item.encodeWithCoder().object());
    platform::Value ids = platform::Value::array();
    ids.append(platform::Value("4101"));
    platform::Value badges = platform::Value::dictionary();
    badges.set("new", std::move(ids));
    platform::Value root = platform::Value::array();
    root.append(record.encodeWithCoder().object());
    root.append(std::move(catalogue));
    root.append(std::move(badges));
    std::string const bytes = platform::archivedData(root).value_or("");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void readProductsFile(std::vector<uint8_t> const& bytes) {
    DecodeProductsData(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> openedUrlSeed() {
    std::string const text = "qk4101://challenge?id=7&from=a%20b&flag&x=1=2";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void readOpenedUrl(std::vector<uint8_t> const& bytes) {
    CoreParseUrlToDictionary(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> meridianDateSeed() {
    std::string const text = "2024-12-30T23:59Z";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void readMeridianDate(std::vector<uint8_t> const& bytes) {
    std::string const text(bytes.begin(), bytes.end());
    GetUTCDateINStringFormat(GetDateFromMeridianDateTimeStr(text));
    double seconds = 0;
    std::memcpy(&seconds, bytes.data(), std::min(bytes.size(), sizeof seconds));
    GetUTCDateINStringFormat(seconds);
}

std::vector<uint8_t> zipPackSeed() {
    std::string const text(3000, 'q');
    return content::writeZip(
               {{"Pack/Level.bin", std::vector<uint8_t>(text.begin(), text.end()), true, {}},
                {"empty.txt", {}, false, {}}})
        .bytes;
}

// A store pack's member by name, with a small cap so a mutated size cannot ask for much.
void readZipPack(std::vector<uint8_t> const& bytes) {
    ZipUtil zip;
    zip.GetFileData(bytes, "pack/level.bin", 1u << 20);
}

// A page as the screens load them: styles, a link, a picture, a script that never runs.
std::vector<uint8_t> webPageSeed() {
    std::string const page =
        "<html><head><title>t</title><script>document.write('x')</script></head>"
        "<body style=\"font: 45px 'Arial', sans-serif; color: #666666\"><h1>Terms</h1>"
        "<p align=center>I agree to the <a href=\"http://eula\">QK License</a><br>"
        "<b>bold</b> <font color=red>red</font> <img src=\"pic.png\"></p></body></html>";
    return {page.begin(), page.end()};
}

void readWebPage(std::vector<uint8_t> const& bytes) {
    std::string_view const html(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    platform::ui::layoutHtml(html, 300, "http://catalogue.example/page/");
}

// The more-games catalogue's strings file (UTF-16 JSON) read through the catalogue's lookup.
std::vector<uint8_t> catalogueStringsSeed() {
    std::vector<uint8_t> bytes;
    std::string error;
    content::writeUtf16Text(
        R"({"strings":[{"fr":[]},{"en":[{"MoreStr":"More","GamesStr":"Games \u00e9"}]}]})", bytes,
        error);
    return bytes;
}

void readCatalogueStrings(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    std::string const path = folders.bundle().file("strings.json");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    PRXController::getFileContents(path, "strings", "fr");
}

// The catalogue's two archives: the cached page and the logged-in flag.
std::vector<uint8_t> catalogueArchiveSeed() {
    std::string const bytes =
        platform::archivedData(platform::Value("<html><body>page</body></html>")).value_or("");
    return {bytes.begin(), bytes.end()};
}

void readCatalogueArchives(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    std::string const text(bytes.begin(), bytes.end());
    SavePreferences(text, "cachedPage", true);
    SavePreferences(text, "loggedIn", false);
    MTXPRX_StartUp();
    PRXLogin::loadLoginFlag();
    ReleaseMoreGamesState();
}

// The catalogue page turned into its offline copy, then laid out lending only its pictures.
void readCataloguePage(std::vector<uint8_t> const& bytes) {
    std::string const page(bytes.begin(), bytes.end());
    PRXOfflineCopy const copy =
        PRXMakeOfflineCopy(page, "http://x.test/a.png,http://x.test/b?c=1&d=2");
    platform::ui::layoutHtml(copy.page, 300, {}, std::string("/nonexistent"),
                             [](std::string_view name) { return PRXIsLendablePicture(name); });
}

std::vector<uint8_t> cataloguePageSeed() {
    std::string const page =
        "<html><body><div style=\"background-image:url('http://x.test/bg.png?a=1&amp;b=2')\">"
        "<img src=\"http://x.test/a.png\"><img src=\"http://x.test/b?c=1&amp;d=2\">"
        "<a href=\"http://x.test/g?p=1&amp;sb=3\">Get</a></div></body></html>";
    return {page.begin(), page.end()};
}

constexpr GameDataReader READERS[] = {
    {"level_data.bin", levelTableSeed, readLevelTable},
    {"LevelProgress", levelProgressSeed, readLevelProgress},
    {"achievement_data.bin", achievementTableSeed, readAchievementTable},
    {"achievements_data", achievementSaveSeed, readAchievementSave},
    {"gopt.bin", gameOptionsSeed, readGameOptions},
    {"gamesett", appSettingsSeed, readAppSettings},
    {"pendingChallenges", pendingChallengesSeed, readPendingChallenges},
    {"game_objects.bin", gameObjectsSeed, readGameObjects},
    {"strings_generic.bin", stringsSeed, readStrings},
    {"fonts.bin", fontsSeed, readFonts},
    {"TrueType font", trueTypeSeed, readTrueType},
    {"quads.bin", quadFileSeed, readQuadFile},
    {"loading_screen_data.bin", loadingScreensSeed, readLoadingScreens},
    {"unlockables.bin", unlockablesSeed, readUnlockables},
    {"m3g_assets.bin", assetTableSeed, readAssetTable},
    {"anim3d.bin", animationTableSeed, readAnimationTable},
    {"animdata.bin", animData2DSeed, readAnimData2D},
    {"image.bin", subImagesSeed, readSubImages},
    {"color.bin", coloursSeed, readColours},
    {"soundevents.bin", soundEventsSeed, readSoundEvents},
    {"soundpools.bin", soundPoolsSeed, readSoundPools},
    {"sound_sequencer.bin", soundSequencesSeed, readSoundSequences},
    {"level map", levelMapSeed, readLevelMap},
    {"runner_data.bin", runnerDataSeed, readRunnerData},
    {"animation_blenders.bin", blendSetsSeed, readBlendSets},
    {"GhostS--", ghostSeed, readGhost},
    {"UserDefaults.plist (XML)", xmlDefaultsSeed, readPropertyList},
    {"UserDefaults.plist (binary)", binaryDefaultsSeed, readPropertyList},
    {"SDK exchange reply", sdkReplySeed, readSdkReply},
    {"JSON text", jsonSeed, readJson},
    {"SDK user-id reply", sdkJsonReplySeed, readSdkJsonReply<3>},
    {"SDK anonymous user-id reply", sdkJsonReplySeed, readSdkJsonReply<4>},
    {"SDK latest user-id reply", sdkJsonReplySeed, readSdkJsonReply<5>},
    {"SDK encrypted-token reply", sdkJsonReplySeed, readSdkJsonReply<6>},
    {"SDK director reply", sdkJsonReplySeed, readSdkJsonReply<8>},
    {"SDK tracking switches reply", sdkJsonReplySeed, readSdkJsonReply<10>},
    {"SDK push-token reply", sdkJsonReplySeed, readSdkJsonReply<11>},
    {"SDK social-switch reply", sdkJsonReplySeed, readSdkJsonReply<25>},
    {"SDK profile reply", sdkJsonReplySeed, readSdkJsonReply<34>},
    {"SDK module reply", sdkJsonReplySeed, readSdkJsonReply<72>},
    {"SDK store catalogue reply", sdkJsonReplySeed, readSdkJsonReply<26>},
    {"SDK store category reply", sdkJsonReplySeed, readSdkJsonReply<37>},
    {"SDK store badge reply", sdkJsonReplySeed, readSdkJsonReply<38>},
    {"SDK user record (keyed archive)", userRecordSeed, readUserRecord},
    {"SDK products file (mtxprods)", productsFileSeed, readProductsFile},
    {"SDK opened URL", openedUrlSeed, readOpenedUrl},
    {"SDK date texts", meridianDateSeed, readMeridianDate},
    {"SDK store pack (zip member by name)", zipPackSeed, readZipPack},
    {"Pylon Token reply", tokenReplySeed, fuzzReadTokenReply},
    {"Pylon Resources reply", resourcesReplySeed, fuzzReadTokenReply},
    {"Pylon User reply", userReplySeed, fuzzReadUserReply},
    {"Pylon Stat reply", statReplySeed, fuzzReadStatReply},
    {"Pylon stat list reply", statListReplySeed, fuzzReadStatReply},
    {"Pylon UserList reply", userListReplySeed, fuzzReadUserListReply},
    {"Pylon Challenge reply", challengeReplySeed, fuzzReadChallengeReply},
    {"Base64 text", base64Seed, fuzzReadBase64},
    {"character references", referencesSeed, fuzzReadReferences},
    {"texts from outside (push ids, challenge codes, names)", outsideTextSeed, fuzzReadOutsideText},
    {"Web page (HTML)", webPageSeed, readWebPage},
    {"Catalogue strings file (UTF-16 JSON)", catalogueStringsSeed, readCatalogueStrings},
    {"Catalogue archives (cachedPage, loggedIn)", catalogueArchiveSeed, readCatalogueArchives},
    {"Catalogue page rewrite", cataloguePageSeed, readCataloguePage},
    {"SDK social cache (tesselCache)", socialCacheSeed, readSocialCache},
    {"SDK user dictionary", userDictionarySeed, readUserDictionary},
    {"SDK profile reply (profile record)", profileReplySeed, readProfileReply},
};

}  // namespace

std::span<GameDataReader const> gameDataReaders() {
    return READERS;
}

}  // namespace testsupport
