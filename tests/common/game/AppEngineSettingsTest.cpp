/*
 * Checks how the engine keeps its game options, app settings and queue of challenges in document
 * files, and how it takes a challenge from a push payload. Most tests build a file with a content
 * writer, put it in the test's documents folder, let a new engine load it, then look at the
 * getters and at the bytes left in the folder. A file that fails validation is dropped as a whole:
 * options and settings fall back to defaults that are written back, while the challenge queue
 * stays empty. A second engine over the same folder stands for the next start. The folders, the
 * tally manager and the runtime sit outside the engine, so they are set up before the call that
 * reads them.
 */
#include "game/AppEngine.h"

#include "content/SettingsWriter.h"
#include "microedition/DataInputStream.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "qk_sdk/QKTallyManager.h"
#include "support/ByteStreams.h"
#include "support/GameDataFixtures.h"
#include "support/TextBundle.h"
#include "text/LocaleManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::GameFolders;

// Reads the file back from the folder rather than from the engine, so comparisons see what was
// really stored.
Bytes document(GameFolders const& folders, char const* name) {
    return testsupport::readDocument(folders, name);
}

TEST(AppEngineSettingsTest, GameOptionsRoundTrip) {
    GameFolders folders;
    // The language index names one of the bundle's locales, in the text manager.
    for (char const* locale : {"de", "en", "fr", "it"})
        testsupport::writeLocale(folders, locale, {locale}, {});
    // The locales must be written before this call, and four of them are needed: language 3 is
    // then the last index, counting from 0.
    LocaleManager::reload();
    content::GameOptions options;
    options.tutorialBoxes = false;
    options.uploadScores = true;
    // No getter is checked for this option; the byte comparison after saving is what shows that it
    // survives a load and a save.
    options.thirdOption = false;
    options.telemetry = false;
    options.language = 3;
    Bytes const file = content::writeGameOptions(options);
    testsupport::writeDocument(folders, AppEngine::GAME_OPTIONS_FILENAME, file);

    AppEngine engine;
    engine.loadGameOptions();
    EXPECT_FALSE(engine.getTutorialBoxes());
    EXPECT_TRUE(engine.getUploadScores());
    EXPECT_FALSE(engine.getTelemetryEnabled());
    EXPECT_EQ(engine.getCurrentLanguage(), 3);
    EXPECT_EQ(document(folders, AppEngine::GAME_OPTIONS_FILENAME), file);  // not rewritten

    // Saving takes the usage-tracking flag from the SDK bridge.
    qk::QKTallyManager::getInstance()->setEnabled(false);
    // With the bridge's flag off, as telemetry is in the file, and nothing else changed, saving
    // must give the same bytes again.
    engine.saveGameOptions();
    EXPECT_EQ(document(folders, AppEngine::GAME_OPTIONS_FILENAME), file);
    qk::QKTallyManager::getInstance()->setEnabled(true);
    engine.setTutorialBoxes(true);
    engine.saveGameOptions();
    options.tutorialBoxes = true;
    // No engine setter was called for this one: it turns true because the bridge was enabled
    // before the save.
    options.telemetry = true;
    EXPECT_EQ(document(folders, AppEngine::GAME_OPTIONS_FILENAME),
              content::writeGameOptions(options));
}

TEST(AppEngineSettingsTest, InvalidGameOptionsBecomeDefaultsWrittenBack) {
    content::GameOptions off;
    // Every flag is off because the defaults are on, so a getter that returns true below can't
    // have taken its value from the file.
    off.tutorialBoxes = off.uploadScores = off.thirdOption = off.telemetry = false;
    Bytes const good = content::writeGameOptions(off);
    content::GameOptions oldVersion = off;
    oldVersion.version = 3;
    struct Case {
        char const* what;
        Bytes file;
    };
    // A full options file is 9 bytes, so the first case lacks just the last one.
    Case const cases[] = {
        {"exactly 8 bytes", Bytes(good.begin(), good.begin() + 8)},
        {"another version", content::writeGameOptions(oldVersion)},
        {"an empty file", Bytes{}},
    };
    for (Case const& c : cases) {
        // Made anew for each case, so that a file written back by one case is not what the next
        // one loads.
        GameFolders folders;
        // The empty case writes nothing, so there the engine finds no file at all.
        if (!c.file.empty())
            testsupport::writeDocument(folders, AppEngine::GAME_OPTIONS_FILENAME, c.file);
        AppEngine engine;
        engine.loadGameOptions();
        EXPECT_TRUE(engine.getTutorialBoxes()) << c.what;
        EXPECT_TRUE(engine.getUploadScores()) << c.what;
        EXPECT_TRUE(engine.getTelemetryEnabled()) << c.what;
        EXPECT_EQ(document(folders, AppEngine::GAME_OPTIONS_FILENAME).size(), 9u) << c.what;
    }
}

TEST(AppEngineSettingsTest, AppSettingsRoundTrip) {
    GameFolders folders;
    content::AppSettings settings;
    settings.flag = false;
    // The two volumes differ from each other and from the default of 1, so a swapped or ignored
    // field would show. Both are exact in binary, which suits the byte comparison at the end.
    settings.effectVolume = 0.25f;
    settings.musicVolume = 0.75f;
    settings.text = "12.4.1";
    Bytes const file = content::writeAppSettings(settings);
    testsupport::writeDocument(folders, AppEngine::APP_SETTINGS_FILENAME, file);

    AppEngine engine;
    engine.loadRMSAppSettings();
    EXPECT_FLOAT_EQ(engine.getVolumeSFX(), 0.25f);
    EXPECT_FLOAT_EQ(engine.getVolumeMusic(), 0.75f);
    ASSERT_NE(engine.getSettingsText(), nullptr);
    EXPECT_EQ(engine.getSettingsText()->toUTF8(), "12.4.1");
    EXPECT_FALSE(engine.isFreshSettings());
    EXPECT_TRUE(engine.saveRMSAppSettings());
    EXPECT_EQ(document(folders, AppEngine::APP_SETTINGS_FILENAME), file);
}

TEST(AppEngineSettingsTest, InvalidAppSettingsAreResetAndWrittenBack) {
    content::AppSettings settings;
    settings.effectVolume = 0.5f;
    settings.musicVolume = 0.5f;
    settings.text = "a version text";
    Bytes const good = content::writeAppSettings(settings);
    content::AppSettings otherVersion = settings;
    otherVersion.version = 58;
    content::AppSettings loud = settings;
    // The effect volume stays valid at 0.5, yet 1.0 is expected for both: one bad field discards
    // the whole file, and the volume is not clamped.
    loud.musicVolume = 7.0f;
    struct Case {
        char const* what;
        Bytes file;
    };
    // The fixed part takes 13 bytes: a 4-byte version, a 1-byte flag and two 4-byte floats. The
    // text follows as a 2-byte length and its characters. Cutting 3 bytes leaves 11 of the 14
    // characters promised, 13 bytes stop just before the length, and 12 end inside the second
    // float.
    Case const cases[] = {
        {"the settings text cut short", Bytes(good.begin(), good.end() - 3)},
        {"no text length at all", Bytes(good.begin(), good.begin() + 13)},
        {"another version", content::writeAppSettings(otherVersion)},
        {"a volume outside 0..1", content::writeAppSettings(loud)},
        {"fewer than 13 bytes", Bytes(good.begin(), good.begin() + 12)},
    };
    for (Case const& c : cases) {
        GameFolders folders;
        testsupport::writeDocument(folders, AppEngine::APP_SETTINGS_FILENAME, c.file);
        AppEngine engine;
        engine.loadRMSAppSettings();
        EXPECT_FLOAT_EQ(engine.getVolumeSFX(), 1.0f) << c.what;
        EXPECT_FLOAT_EQ(engine.getVolumeMusic(), 1.0f) << c.what;
        EXPECT_TRUE(engine.isFreshSettings()) << c.what;
        // Differing from the damaged input shows that the reset reached the file and not just the
        // engine's fields.
        EXPECT_NE(document(folders, AppEngine::APP_SETTINGS_FILENAME), c.file) << c.what;
    }
}

// Nothing is put in the folder first, so both loads take the path for a missing file, which also
// saves the defaults.
TEST(AppEngineSettingsTest, TheFirstStartWritesBothFilesWithDefaults) {
    GameFolders folders;
    AppEngine engine;
    engine.loadGameOptions();
    engine.loadRMSAppSettings();
    EXPECT_TRUE(engine.isFreshSettings());
    ASSERT_NE(engine.getSettingsText(), nullptr);
    EXPECT_GT(engine.getSettingsText()->length(), 0);  // the system version

    Bytes const options = document(folders, AppEngine::GAME_OPTIONS_FILENAME);
    ASSERT_EQ(options.size(), 9u);
    EXPECT_EQ(options[0], 4);
    EXPECT_EQ(options[1], 1);
    Bytes const settings = document(folders, AppEngine::APP_SETTINGS_FILENAME);
    // The reads below must follow the order of the file's fields: version, flag, effect volume,
    // music volume, text.
    midp::ReferenceCountedPointer<midp::InputStream> stream(testsupport::byteStream(settings));
    midp::DataInputStream in(stream.get());
    EXPECT_EQ(in.readInt(), 59);
    EXPECT_TRUE(in.readBoolean());
    EXPECT_FLOAT_EQ(in.readFloat(), 1.0f);
    EXPECT_FLOAT_EQ(in.readFloat(), 1.0f);
    midp::ReferenceCountedPointer<midp::String> text(in.readUTF());
    EXPECT_TRUE(text->equals(engine.getSettingsText()));

    // The next start reads them back as they are.
    AppEngine next;
    next.loadRMSAppSettings();
    // The first engine's load already stored a valid file, so this start no longer counts as
    // fresh.
    EXPECT_FALSE(next.isFreshSettings());
}

TEST(AppEngineSettingsTest, PendingChallengesKeepTheirOrderAndSavingEmptiesTheQueue) {
    GameFolders folders;
    AppEngine engine;
    engine.receivedNotification({{"challengeId", "1001"}, {"alert", "Race me!"}});
    // A notification without an alert is still queued, with an empty text.
    engine.receivedNotification({{"challengeId", "1002"}});
    ASSERT_EQ(engine.getPendingChallengeCount(), 2);
    // Looking at the next challenge does not remove it, so the second call sees the same entry;
    // popPendingChallenge does the removing.
    EXPECT_EQ(engine.getNextPendingChallenge().challengeId, "1001");
    EXPECT_EQ(engine.getNextPendingChallenge().alertText, "Race me!");
    // Saving moves the queue to the file: the engine's own count drops to 0, and the entries come
    // back through loadPendingChallenges.
    engine.savePendingChallenges();
    EXPECT_EQ(engine.getPendingChallengeCount(), 0);

    content::PendingChallenges expected;
    expected.challenges = {{"1001", "Race me!"}, {"1002", ""}};
    EXPECT_EQ(document(folders, AppEngine::PENDING_CHALLENGES_FILENAME),
              content::writePendingChallenges(expected));

    AppEngine next;
    next.loadPendingChallenges();
    ASSERT_EQ(next.getPendingChallengeCount(), 2);
    EXPECT_EQ(next.getNextPendingChallenge().challengeId, "1001");
    next.popPendingChallenge();
    EXPECT_EQ(next.getNextPendingChallenge().challengeId, "1002");
    EXPECT_EQ(next.getNextPendingChallenge().alertText, "");
    next.clearPendingChallenges();
    EXPECT_EQ(next.getPendingChallengeCount(), 0);
    next.popPendingChallenge();  // nothing to pop
    // On an empty queue the getter still returns a challenge, one with an empty id, so callers can
    // tell by the id or the count.
    EXPECT_EQ(next.getNextPendingChallenge().challengeId, "");
}

TEST(AppEngineSettingsTest, OnlyDecimalChallengeIdsAreQueued) {
    AppEngine engine;
    engine.receivedNotification({{"alert", "no id"}});
    engine.receivedNotification({{"challengeId", ""}, {"alert", "empty"}});
    engine.receivedNotification({{"challengeId", "12&user=1"}, {"alert", "spliced"}});
    engine.receivedNotification({{"challengeId", "-5"}});
    engine.receivedNotification({{"challengeId", "0042"}});
    // Four of the five are refused: a missing id, an empty one, one with other characters after
    // its digits, and one with a sign. Ids are kept as text, so "0042" does not lose its zeros.
    ASSERT_EQ(engine.getPendingChallengeCount(), 1);
    EXPECT_EQ(engine.getNextPendingChallenge().challengeId, "0042");
}

TEST(AppEngineSettingsTest, DamagedPendingChallengesLeaveTheQueueEmpty) {
    content::PendingChallenges good;
    good.challenges = {{"7", "one"}, {"8", "two"}};
    Bytes const whole = content::writePendingChallenges(good);
    content::PendingChallenges otherVersion = good;
    otherVersion.version = 1;
    content::PendingChallenges letters = good;
    // Only the second id is bad, but the expected count is 0: the valid first entry must not stay
    // queued on its own. The case with the last text cut asks the same.
    letters.challenges[1].first = "8 OR 1=1";
    Bytes bigCount = whole;
    // The file starts with a 4-byte version and a 4-byte count, high byte first. Byte 7 turns the
    // count of 2 into 50, far more than the entries present.
    bigCount[7] = 50;  // the count's low byte
    Bytes negativeCount = whole;
    // Byte 4 is the count's high byte, so 0xFF sets the sign: 0xFF000002 reads as -16777214.
    negativeCount[4] = 0xFF;
    struct Case {
        char const* what;
        Bytes file;
        int queued;
    };
    // The undamaged file comes first as a control, showing that the zeros below come from the
    // damage.
    Case const cases[] = {
        {"the written file", whole, 2},
        {"another version", content::writePendingChallenges(otherVersion), 0},
        {"a count past the end", bigCount, 0},
        {"a negative count", negativeCount, 0},
        {"the last text cut", Bytes(whole.begin(), whole.end() - 1), 0},
        {"an id that is not a number", content::writePendingChallenges(letters), 0},
        {"only the version", Bytes(whole.begin(), whole.begin() + 4), 0},
    };
    for (Case const& c : cases) {
        GameFolders folders;
        testsupport::writeDocument(folders, AppEngine::PENDING_CHALLENGES_FILENAME, c.file);
        AppEngine engine;
        engine.loadPendingChallenges();
        EXPECT_EQ(engine.getPendingChallengeCount(), c.queued) << c.what;
    }
}

TEST(AppEngineSettingsTest, APushStartupBringsItsChallenge) {
    struct Case {
        char const* id;
        bool launched;
    };
    // The id must be decimal here too, so the space in "47 11" rules it out; a null id leaves the
    // key out of the payload.
    Case const cases[] = {{"4711", true}, {"47 11", false}, {nullptr, false}};
    for (Case const& c : cases) {
        midp::ReferenceCountedPointer<midp::RuntimeIPhone> runtime(new midp::RuntimeIPhone());
        midp::Runtime::setRuntime(runtime);
        platform::Value payload = platform::Value::dictionary();
        if (c.id)
            payload.set("challengeId", c.id);
        // The payload has to be on the current runtime before readPushStartup, which takes the
        // challenge from there.
        runtime->setPushStartup(payload);
        AppEngine engine;
        engine.readPushStartup();
        EXPECT_EQ(engine.launchedForChallenge(), c.launched) << (c.id ? c.id : "no id");
        EXPECT_EQ(engine.getChallengeID(), c.launched ? c.id : "");
        // The runtime is shared by the whole process, so it is cleared after each case; the plain
        // engine below then starts with none set.
        midp::Runtime::setRuntime(nullptr);
    }
    AppEngine plain;
    plain.readPushStartup();  // launched normally
    EXPECT_FALSE(plain.launchedForChallenge());
}

}  // namespace
