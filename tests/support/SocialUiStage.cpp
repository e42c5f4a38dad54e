/*
 * Prepares a phone-sized social UI over an already started SDK, with sign-in and opening the root
 * left as separate steps for the test. The constructor replaces process-wide state (device facts,
 * data manager, string table), and the destructor clears or restores it so that the next test
 * starts fresh.
 */
#include "support/SocialUiStage.h"

#include "content/BundleBuilder.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "content/demo/SocialTexts.h"
#include "content/demo/SocialTilePictures.h"
#include "peers/LeaderboardFake.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/SocialApi.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "support/BuildPaths.h"
#include "support/Exchanges.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport {

SocialUiStage::SocialUiStage() : m_previousDevice(platform::ui::deviceFacts()) {
    platform::ui::setDeviceFacts(platform::ui::DeviceFacts::phone());
    TESSEL_DataManager::releaseSharedInstance();
    content::BundleBuilder bundle(demoSourcesFolder(), stage.sdk.folders.bundle().path());
    content::demo::social::writeSocialPictures(bundle);
    content::demo::social::writeSocialBarPictures(bundle);
    content::demo::social::writeSocialPopupPictures(bundle);
    content::demo::social::writeSocialRootPictures(bundle);
    content::demo::social::writeSocialTilePictures(bundle);
    content::demo::social::writeSocialTexts(bundle);
    EXPECT_TRUE(bundle.errors().empty());
    // Passing through no language makes the manager read English from the bundle just written,
    // even if an earlier test had left English chosen.
    TESSEL_StringManager* const texts = TESSEL_StringManager::getSharedInstance();
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    texts->setLanguage(TESSEL_StringManager::LANGUAGE_ENGLISH);
    // The expiry comes from the fake's lifetime helper, called with 3600, rather than from a fixed
    // date that would run out.
    stage.sdk.answerXml("token", "<Token><sessionKey>5e55</sessionKey><expirationDate>" +
                                     peers::LeaderboardFake::lifetimeText(3600) +
                                     "</expirationDate></Token>");
    stage.sdk.backend.serveOwnedGames();
    // The sign-in below is made for this client, and its events are then checked.
    stage.sdk.recorder.registerClient(MTXClient::RegistrationScreens);
}

SocialUiStage::~SocialUiStage() {
    // The root goes first, while the popup and data managers it works with still exist.
    root.reset();
    TESSEL_PopupMessageManager::freeSharedInstance();
    TESSEL_DataManager::releaseSharedInstance();
    TESSEL_StringManager::getSharedInstance()->setLanguage(TESSEL_StringManager::LANGUAGE_NONE);
    TESSEL_StringManager::resetLanguage();
    platform::ui::setDeviceFacts(m_previousDevice);
}

bool SocialUiStage::signInAsPlayer() {
    int const request = SBAuthenticateTesselUser("me@example.com", AccountStage::OWN_PASSWORD,
                                                 MTXClient::RegistrationScreens);
    // Exactly one event, the sign-in's completion, must have arrived: an extra or different event
    // gives false even if the player is signed in.
    return eventIds(stage.answerTo(request)) == std::vector<int>{MTXEvent::AccountSignInDone} &&
           SBIsLoggedIn();
}

void SocialUiStage::openRoot() {
    // The root is given the address of a member declared before it, so the utilities are destroyed
    // after the root member.
    root = std::make_shared<TESSELUIMainViewController>(&utilities);
    root->setTESSELUIMode(CORVID_UI_MODE_PORTRAIT_PHONE);
    root->setGameWindow(&game);
    game.makeKeyAndVisible();
    root->showTESSELUI();
}

}  // namespace testsupport
