/*
 * Turns the JSON list into AchievementEntry values, has the table writer encode them and stores
 * the bytes as a bundle resource. Problems go to the bundle's error list, and the resource is
 * written only when the list and the encoding both succeed. List order is kept, so an entry's
 * place in the JSON is its index in the table.
 */
#include "content/demo/AchievementTable.h"

#include "content/AchievementWriter.h"
#include "content/demo/DemoJson.h"
#include "generic/ResourceNames.h"

namespace content::demo {

void writeAchievementTable(BundleBuilder& bundle) {
    std::optional<nlohmann::json> source = readJsonSource(bundle, "achievements.json");
    if (!source)
        return;
    auto const list = source->find("achievements");
    if (list == source->end() || !list->is_array()) {
        bundle.error("achievements.json: \"achievements\" must be an array");
        return;
    }
    // Comparing with this count later ignores errors the bundle already had, while the loop still
    // goes through all entries before giving up.
    size_t const errors = bundle.errors().size();
    std::vector<AchievementEntry> achievements;
    for (size_t i = 0; i < list->size(); ++i) {
        JsonEntry entry(bundle, "achievements.json achievement " + std::to_string(i), (*list)[i]);
        AchievementEntry achievement;
        achievement.kind = entry.integer("kind", achievement.kind);
        achievement.name = entry.integer("name", achievement.name);
        achievement.description = entry.integer("description", achievement.description);
        achievement.p1 = entry.integer("p1", achievement.p1);
        achievement.p2 = entry.integer("p2", achievement.p2);
        achievements.push_back(achievement);
    }
    if (bundle.errors().size() != errors)
        return;
    // The qualifier picks the encoder in the outer namespace over this function's own name.
    FileBytes const file = content::writeAchievementTable(achievements);
    if (!file) {
        bundle.error("achievements.json: " + file.error);
        return;
    }
    bundle.writeResource(resources::ACHIEVEMENT_TABLE_FILE, file.bytes);
}

}  // namespace content::demo
