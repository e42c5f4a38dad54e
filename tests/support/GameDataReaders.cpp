/*
 * Pairs each kind of data file, reply or text with a function that makes a well-formed seed and
 * one that feeds arbitrary bytes to the real reader. A read function either puts the bytes where
 * the engine looks for them or streams them straight in, and then uses what was read, so that a
 * bad value which got through loading is met as well. Files have to be written before the matching
 * loadData call, and tables that others build on are loaded first. The pairs sit in READERS, and
 * gameDataReaders joins them with the SDK's rows.
 */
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
#include "game/AppEngine.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameObjectData.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/GhostAnimation.h"
#include "game/world/MathFrustum.h"
#include "game/world/SyloMap.h"
#include "generic/ResourceNames.h"
#include "microedition/Font.h"
#include "microedition/Image.h"
#include "support/AssetAndSoundReaders.h"
#include "support/ByteStreams.h"
#include "support/GameDataFixtures.h"
#include "support/GameFolders.h"
#include "support/LevelMaps.h"
#include "support/PylonReplyReaders.h"
#include "support/QuadManager.h"
#include "support/SdkFileReaders.h"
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
        // The level's index doubles as the bag number, so the numbers grow with the table: in the
        // eight-level fixture the last level is asked about bag 7.
        level->isBagFound(i);
        level->getIntroVessaAnim(1);
    }
    for (int i = 0; i < levels.getModelSetNum(); ++i)
        levels.getModelSet(i)->getUserId(0);
    levels.calcNextContinueLevel();
    levels.calculateNumCollectedStars();
    levels.isStoryLevelComplete();
    // The unlocked count goes in as a level index, so a wrong count in a progress file reaches the
    // lookup. This has to come before setLevelComplete, which names no level and so works on the
    // current one.
    levels.setCurrentLevelByIndex(LevelData::MODE_STORY, levels.getNumUnlockedLevels());
    levels.setLevelComplete(1000, midp::array<bool>(3));
}

// Runs every hook once, so that whatever the table made is exercised.
void touchAchievements(AchievementData& achievements) {
    achievements.registerLevelStart(1);
    achievements.update(40);
    // Four rounds reach the small limits of the fixture table, such as three kills or two rival
    // kills, so the code that completes an achievement runs too. The shifts spread the arguments:
    // rival kills get 0, 1024, 2048 and 3072, sprints 0, 4096, 8192 and 12288.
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
    // Both distances are above the 100 that the fixture's distance achievements ask for.
    achievements.registerRunDist(150.5f);
    achievements.registerFallDist(150.5f);
    // The name id that achievementTableFixture gives its popup box achievement; with another
    // number that rule would not be met.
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
    // Declared before the engine, so that the folders are there for everything it loads and, as
    // locals are destroyed in reverse order, are still there when it goes away.
    GameFolders folders;
    // Resource 200 is where the level table is loaded from; 181, used further down, is the
    // achievement table's.
    writeBundleResource(folders, 200, bytes);
    AppEngine engine;
    engine.getLevelData()->loadData();
    touchLevels(*engine.getLevelData());
}

std::vector<uint8_t> levelProgressSeed() {
    content::LevelProgress progress;
    progress.unlockedLevels = 2;
    progress.lastCompletedStoryLevel = 1;
    // The flag lists hold three, no and 25 entries, and the leading numbers skip 2, so the seed
    // has records of uneven length that do not follow on from each other.
    progress.levels = {{0, true, 95000, {true, false, true}},
                       {1, true, -1, {}},
                       {3, false, 123456, std::vector<bool>(25, true)}};
    return content::writeLevelProgress(progress);
}

void readLevelProgress(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    // The level table underneath is the well-formed fixture, so a failure here comes from the
    // progress bytes.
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
    // Levels are loaded before achievements because some rules refer to a level, such as the first
    // one in the fixture, which is tied to level 1.
    engine.getLevelData()->loadData();
    engine.getAchievementData()->loadData();
    touchAchievements(*engine.getAchievementData());
}

std::vector<uint8_t> achievementSaveSeed() {
    content::AchievementSave save;
    // The count and the length of the completion list both follow the fixture table, 27 rows at
    // present, so the seed still fits the table after a row is added there.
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
    // Both tables are the well-formed fixtures; only the save in the documents folder varies from
    // run to run.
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
    // The lambda captures nothing, so it converts to the plain function pointer that
    // readEngineDocument takes. Saving straight after loading sends whatever was accepted through
    // the writing code as well.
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
    // The second challenge has an empty text, so the seed also holds a string of length zero.
    pending.challenges = {{"1234", "Race me!"}, {"99", ""}};
    return content::writePendingChallenges(pending);
}

void readPendingChallenges(std::vector<uint8_t> const& bytes) {
    readEngineDocument(AppEngine::PENDING_CHALLENGES_FILENAME, bytes, [](AppEngine& engine) {
        engine.loadPendingChallenges();
        // Called between loading and saving, so that the queue is used and not merely copied back
        // to its file.
        engine.getNextPendingChallenge();
        engine.savePendingChallenges();
    });
}

std::vector<uint8_t> gameObjectsSeed() {
    // All 24 types start from the defaults; the first and the last are among the four given
    // values, so both ends of the file carry data.
    std::vector<content::GameObjectType> types(24);
    types[0] = {17, 2};
    types[3] = {20, 1};
    types[19] = {24, 1};
    types[23] = {16, 0};
    return content::writeGameObjectData(types);
}

void readGameObjects(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    writeBundleResource(folders, resources::GAME_OBJECTS_FILE, bytes);
    GameObjectData data;
    data.loadData();
    // Runs from -1 to the count itself, one step outside at either end: with the seed's 24 types
    // it asks for -1 to 24. The lookups must therefore cope with a type that is out of range.
    for (int type = -1; type <= data.getNumTypes(); ++type) {
        data.getFlags(type);
        data.getCollidesWith(type);
    }
}

std::vector<uint8_t> stringsSeed() {
    std::vector<uint8_t> bytes;
    std::string error;
    // The texts cover an empty string, placeholders written as a backslash and a digit, and UTF-8
    // characters of two and three bytes.
    content::writeStringFile(
        {"seed", {"English", "Play", "", "Found \\0 of \\1", "\xC3\xA4\xE2\x82\xAC"}}, bytes,
        error);
    return bytes;
}

void readStrings(std::vector<uint8_t> const& bytes) {
    midp::ReferenceCountedPointer<midp::InputStream> const in(byteStream(bytes));
    LocaleManager::Strings const texts = LocaleManager::readStrings(in);
    // Every entry has to be a real string, even an empty one, since its length is asked without a
    // null check.
    for (int i = 0; i < texts.length; ++i)
        (void)texts[i]->length();
}

std::vector<uint8_t> fontsSeed() {
    // The seed mixes a platform font, a TrueType font with a shadow, and a name that should match
    // no installed font, so that the path for a missing font is taken too.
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
    // If the font file cannot be opened, the stream yields no characters and the seed is empty.
    std::ifstream in(DEJAVU_SANS_BOLD_OBLIQUE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void readTrueType(std::vector<uint8_t> const& bytes) {
    midp::ReferenceCountedPointer<midp::Font> const font(
        midp::Font::getFont(byteStream(bytes), 20));
    // Bytes that do not make a font give null, which is an ordinary result for damaged input and
    // ends the read.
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
    // Group 1 hangs from group 0 and group 2 from group 1, so the tree is three levels deep, and
    // the innermost group is hidden.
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
    // Assigned before the stretch frame is added, because assigning the list afterwards would
    // throw away the quads that the frame brings.
    file.quads = {a, b};
    q::StretchFrame frame;
    frame.group = 2;
    for (int piece = 0; piece < 9; ++piece)
        frame.pieces[piece].texture = 0;
    q::addStretchFrame(file, frame);
    // Each keyframe holds one value for each of the two tracks, with 0x10000 standing for 1. The x
    // offset goes 0, 10, 0 while the alpha goes 1, 0, 1, so the last keyframe matches the first
    // and the loop closes without a jump.
    file.animations.push_back({5,
                               {{1, q::OFFSET_X}, {1, q::ALPHA}},
                               {{100, {0, 0x10000}}, {50, {10 << 16, 0}}, {0, {0, 0x10000}}}});
    std::string error;
    // Runs after the last quad has been added, so that the ranges take in the frame's quads as
    // well.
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
        // A negative time lies before the start of the animation, so the snap has to deal with a
        // value outside its range.
        quads.setAnimTime(i, -70);
        // The index comes from the loaded player, so the snap goes to the end of whatever number
        // of keyframes the bytes described.
        quads.setAnimFrame(i, quads.getAnimPlayer(i)->getLastKeyframeIndex());
    }
    for (int quad = 0; quad < quads.getMeshCount(); ++quad) {
        int x = 0, y = 0, w = 0, h = 0;
        quads.getMeshBounds(quad, x, y, w, h);
        quads.isPointWithinMesh(quad, x + w, y + h, 2, 2);
        quads.getMeshRight(quad);
        quads.getMeshBottom(quad);
    }
    // Groups stay loaded until the animations and quads have been asked everything. They are freed
    // from last to first, the reverse of loading, so in the seed the inner groups go before those
    // they hang from.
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
    // Fonts 22 to 27 get the text ids 2267 to 2272, with flags 2 for even fonts and 0 for odd
    // ones, so the two alignments alternate down the page.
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
        // The image has one of two heights, whatever the page claims: a page of 300 gets 512, one
        // of exactly 512 gets 1024, and so does one of 5000. A damaged height therefore cannot ask
        // for a huge image.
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
    // The bytes must be in place before loadMap, which finds them through the level's resource id
    // and not through an argument.
    world.writeLevelBytes(bytes);
    SyloMap& map = world.map();
    // A map that fails to load leaves nothing to query, so the run ends here; the calls below need
    // a loaded map.
    if (!map.loadMap(TEST_LEVEL_RESOURCE, world.world()))
        return;
    map.updateObjects(34);
    map.updateObjectCollisions();
    map.updateChunkVisibility(34);
    MathFrustum view;
    view.set({20, 1, 12}, {20, 1, 0}, 0.1f, 200, 60, 1024, 768);
    map.cullView(view);
    map.updateObjectCulling(0, view);
    // Starts one unit before the map and may go up to one unit past it, in steps of 3: a map from
    // 0 to 10 is asked at -1, 2, 5, 8 and 11. Queries just outside the bounds are thus covered
    // too.
    for (float x = map.getMinX() - 1; x <= map.getMaxX() + 1; x += 3) {
        float t = 0;
        // Positions beyond x = 40 pass 1 as the second argument and the others 0, so a long enough
        // map is asked with both.
        map.intersects(MathVector(x, 0.5f, 0), x > 40 ? 1 : 0);
        map.calculateCollision(MathLine(x, 5, 0, 0, -10, 0), t, 0);
        map.getAttributeShapeAt(MathLine(x, 5, 0, 0, -10, 0), 0);
        map.calculateCollisionMoveOut(MathLine(x, -0.5f, 0, 0, 2, 0), 0);
    }
    // The resets run on the map after it has been updated and culled, and freeMap has to come last
    // because both of them need the loaded objects.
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
    // Each loop goes one step outside at both ends, as in readGameObjects: the seed's three solos
    // are asked for -1 to 3, its two origins for -1 to 2 and its single blend for -1 to 1.
    for (int i = -1; i <= data.getSoloCount(); ++i)
        data.getSoloAnim(i);
    for (int i = -1; i <= data.getOriginCount(); ++i)
        data.getOriginAnim(i);
    for (int i = -1; i <= data.get3ChannelBlendCount(); ++i)
        data.get3ChannelBlendAnim(i);
}

std::vector<uint8_t> blendSetsSeed() {
    // The two sets have three and two channels, and the last pair ends in 0, so the seed has sets
    // of unequal size and a zero value.
    return content::writeBlendSets({{{0, 200}, {1, 300}, {73, 90}}, {{74, 200}, {107, 0}}});
}

void readBlendSets(std::vector<uint8_t> const& bytes) {
    // Made first although it is not named again, because the static getAnimationBlenderData below
    // depends on an engine being there.
    AppEngine engine;
    ByteDataStream stream(bytes);
    AnimationBlenderData& data = *AppEngine::getAnimationBlenderData();
    data.loadData(stream.stream());
    // Every set's blender, every channel weighted and faded, on no model.
    for (int set = -1; set <= data.getSetCount(); ++set) {
        // The set number runs from -1 to the count, so a blender must also be able to start from a
        // set that does not exist.
        midp::ReferenceCountedPointer<AnimationBlender> blender(
            new AnimationBlender(set, AppEngine::getAnimationBlenderData()));
        // The mask keeps the last argument between 0 and 7 even for channel -1, whose bits are all
        // set and which therefore gives 7.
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
    // This read consumes the version byte, so playback starts reading just after it. A file of
    // another version is left alone, as its layout may differ.
    if (in->read() != GhostAnimationRecorder::FILE_VERSION)
        return;
    midp::ReferenceCountedPointer<GhostAnimationPlayback> playback(
        GhostAnimationPlayback::read(in));
    // Reading the records can still fail after a right version byte, and a ghost needs a playback
    // to replay.
    if (!playback)
        return;
    // A ghost replays whatever the file holds (without a registry it has no body).
    midp::ReferenceCountedPointer<GameObjectGhost> ghost(new GameObjectGhost(nullptr, playback));
    ghost->resetLevel();
    // Twenty steps of 340 make 6800, well over the 1520 that the seed's 0, 500, 120 and 900 add up
    // to, so the ghost is also updated after its last record.
    for (int frame = 0; frame < 20; ++frame)
        ghost->update(340);
}

// Each row is a name, a seed maker and the reader its bytes go to. All seed makers share one
// signature and all readers another, so the compiler will not notice a mismatched pair. Some
// formats share a reader: the Token and Resources replies have their own seeds but both go to
// fuzzReadTokenReply.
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
};

}  // namespace

// The joined list is built on the first call and kept in a static that is not changed afterwards,
// so the span stays valid for the rest of the program and repeated calls see the same rows in the
// same order.
std::span<GameDataReader const> gameDataReaders() {
    // The game's own rows, then the SDK's and the platform's (support/SdkFileReaders.h).
    static std::vector<GameDataReader> const all = [] {
        std::vector<GameDataReader> rows(std::begin(READERS), std::end(READERS));
        std::span<GameDataReader const> const sdkRows = sdkFileReaders();
        rows.insert(rows.end(), sdkRows.begin(), sdkRows.end());
        return rows;
    }();
    return all;
}

}  // namespace testsupport
