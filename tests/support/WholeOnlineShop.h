// The whole online run's shopping stretch: the social UI closed back to the game's main menu,
// the more-games catalogue opened from the menu's entry, a game's link tapped and the catalogue
// left, then the store opened as a creator opens it, a category chosen and an item's panel
// opened. The peers' logs and the tracking backend are the test's to read afterwards.
#pragma once

#include "support/WholeOnlineStage.h"

#include <string>
#include <vector>

namespace testsupport {

// What the stretch met, for the test's checks of the peers' logs and the tracking backend.
struct ShopVisit {
    // The usage events the catalogue and the store logged, each as "type key=value ...".
    std::vector<std::string> catalogueEvents;
    std::vector<std::string> storeEvents;
};

// From the social UI open on whatever screen to the store's open item panel and out again,
// back on the game's main menu.
void throughTheCatalogueAndStore(WholeOnlineStage& whole, ShopVisit& visit);

// Every event the tracking backend received, in posting order, each as "type key=value" with
// its second key and value when it has one.
std::vector<std::string> postedEvents(OnlineRun const& run);

}  // namespace testsupport
