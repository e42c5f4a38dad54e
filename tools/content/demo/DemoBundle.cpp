/*
 * Holds the ordered list of what the demo bundle is made of and runs it. Each row of PARTS pairs a
 * label with a function that takes the bundle builder, so one loop can treat tables, pictures,
 * sounds and checks alike. The parts are handed nothing here except that builder, and their errors
 * come back through it too. A new part needs its header included and a row in the table; both
 * functions pick it up from there.
 */
#include "content/demo/DemoBundle.h"

#include "content/demo/AchievementTable.h"
#include "content/demo/BundleInfo.h"
#include "content/demo/DemoAnimations.h"
#include "content/demo/DemoAssets.h"
#include "content/demo/DemoProps.h"
#include "content/demo/DemoQuads.h"
#include "content/demo/DemoRunners.h"
#include "content/demo/DemoSounds.h"
#include "content/demo/DisabledMessages.h"
#include "content/demo/Fonts.h"
#include "content/demo/GameObjectTable.h"
#include "content/demo/Legibility.h"
#include "content/demo/LevelMaps.h"
#include "content/demo/LevelPieces.h"
#include "content/demo/LevelTable.h"
#include "content/demo/LoadingPages.h"
#include "content/demo/MoreGamesFiles.h"
#include "content/demo/SocialAccountPictures.h"
#include "content/demo/SocialBarPictures.h"
#include "content/demo/SocialBubblePictures.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialFriendRowPictures.h"
#include "content/demo/SocialListPictures.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialProfileListPictures.h"
#include "content/demo/SocialProfileRowPictures.h"
#include "content/demo/SocialReportPictures.h"
#include "content/demo/SocialRootPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "content/demo/SocialSettingsPictures.h"
#include "content/demo/SocialTexts.h"
#include "content/demo/SocialTilePictures.h"
#include "content/demo/SoftGatePictures.h"
#include "content/demo/StoreFiles.h"
#include "content/demo/Texts.h"
#include "content/demo/TrackingTable.h"
#include "content/demo/Unlockables.h"

namespace content::demo {
namespace {

// One line per format: the formats' own files say what they write.
// clang-format off
constexpr BundlePart PARTS[] = {
    {"Info.plist", writeInfoPlist},
    {"level_data.bin", writeLevelTable},
    {"achievement_data.bin", writeAchievementTable},
    {"game_objects.bin", writeGameObjectTable},
    {"strings", writeStrings},
    {"fonts", writeFonts},
    {"m3g_assets.bin", writeAssets},
    {"anim3d.bin", writeAnimations3D},
    {"animdata.bin", writeAnimations2D},
    {"soundevents.bin", writeSounds},
    {"quads.bin", writeDemoQuads},
    {"quad textures", writeDemoQuadTextures},
    {"loading_screen_data.bin", writeLoadingPages},
    {"legibility", checkLegibility},
    {"unlockables.bin", writeUnlockables},
    {"SoftGate pictures", writeSoftGatePictures},
    {"more-games files", writeMoreGamesFiles},
    {"disabled-message pages", writeDisabledMessages},
    {"level palettes", writeLevelPalettes},
    {"level maps", writeLevelMaps},
    {"vessa.m3g", writeRunnerFigures},
    {"props", writeProps},
    {"runner_data.bin", writeRunnerData},
    {"animation_blenders.bin", writeBlendSets},
    {"trackingdb.sqlite", writeTrackingTable},
    {"storeconfig.plist", writeStoreFiles},
    {"social pictures", social::writeSocialPictures},
    {"social bar pictures", social::writeSocialBarPictures},
    {"social popup pictures", social::writeSocialPopupPictures},
    {"social dialog pictures", social::writeSocialDialogPictures},
    {"social root pictures", social::writeSocialRootPictures},
    {"social bubble pictures", social::writeSocialBubblePictures},
    {"social account pictures", social::writeSocialAccountPictures},
    {"social report pictures", social::writeSocialReportPictures},
    {"social tile pictures", social::writeSocialTilePictures},
    {"social row pictures", social::writeSocialRowPictures},
    {"social friend row pictures", social::writeSocialFriendRowPictures},
    {"social profile row pictures", social::writeSocialProfileRowPictures},
    {"social profile list pictures", social::writeSocialProfileListPictures},
    {"social list pictures", social::writeSocialListPictures},
    {"social settings pictures", social::writeSocialSettingsPictures},
    {"social texts", social::writeSocialTexts},
};
// clang-format on

}  // namespace

// The span points straight at the constant table, so nothing is copied and it stays valid for the
// whole run, as do the labels, which are views of string literals.
std::span<BundlePart const> bundleParts() {
    return PARTS;
}

// Walks the same table that bundleParts hands out, so a caller that runs the parts one by one
// follows the same order. The parts' functions return nothing, which is why success is read from
// the builder.
bool buildDemoBundle(BundleBuilder& bundle) {
    // A recorded error does not end the loop: with one from level_data.bin the later parts still
    // run, so a single build can report the problems of several parts.
    for (BundlePart const& part : PARTS)
        part.build(bundle);
    // This looks at the builder's whole error list, so an error already in it before the call
    // gives false too.
    return bundle.errors().empty();
}

}  // namespace content::demo
