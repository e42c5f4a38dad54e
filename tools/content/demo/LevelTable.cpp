/*
 * Reads a JSON source into plain entries, has them serialized and stores the bytes as a bundle
 * resource. The two arrays are walked in order and each element goes through its own small reader,
 * so the table keeps the order of the source. Complaints about single entries collect in the
 * bundle's error list instead of ending the loop, which lets one run report several of them. The
 * table is written only if that list has not grown meanwhile.
 */
#include "content/demo/LevelTable.h"

#include "content/LevelTableWriter.h"
#include "content/demo/DemoJson.h"
#include "generic/ResourceNames.h"

namespace content::demo {
namespace {

LevelEntry levelFrom(JsonEntry entry) {
    LevelEntry level;
    // Most reads below pass the field's own initial value as the fallback, so the defaults are
    // kept in LevelEntry and not repeated here.
    level.uniqueName = entry.text("uniqueName", "");
    level.type = entry.integer("type", level.type);
    level.name = entry.integer("name", level.name);
    level.objective = entry.integer("objective", level.objective);
    level.dateTime = entry.integer("dateTime", level.dateTime);
    level.mapResource = entry.resource("map", level.mapResource);
    level.multiplayerMapResource = entry.resource("multiplayerMap", level.multiplayerMapResource);
    entry.integers("speedRunSeconds", level.speedRunSeconds);
    level.loadingScreen = entry.integer("loadingScreen", level.loadingScreen);
    level.startMusic = entry.integer("startMusic", level.startMusic);
    level.introAnim = entry.integer("introAnim", level.introAnim);
    level.introCamera = entry.integer("introCamera", level.introCamera);
    entry.integers("multiplayerIntroAnims", level.multiplayerIntroAnims);
    entry.integers("multiplayerIntroCameras", level.multiplayerIntroCameras);
    level.completionBackground = entry.integer("completionBackground", level.completionBackground);
    return level;
}

ModelSetEntry modelSetFrom(JsonEntry entry) {
    ModelSetEntry set;
    entry.integers("modelIds", set.modelIds);
    // User id 0 is the reflection texture, by id or file name; -1 for none.
    entry.integers("userIds", set.userIds, true);
    set.rotateY = entry.number("rotateY", 0);
    set.rotateZ = entry.number("rotateZ", 0);
    set.backgroundFillColor = entry.colour("backgroundFillColor", 0);
    return set;
}

}  // namespace

void writeLevelTable(BundleBuilder& bundle) {
    std::optional<nlohmann::json> source = readJsonSource(bundle, "levels.json");
    if (!source)
        return;
    LevelTable table;
    // The count is taken before any entry is read, so errors left by earlier steps of the bundle
    // do not stop this table.
    size_t const errors = bundle.errors().size();
    auto const levels = source->find("levels");
    auto const modelSets = source->find("modelSets");
    // The end() tests must come first: find gives end() for a missing key, and that iterator must
    // not be dereferenced.
    if (levels == source->end() || !levels->is_array() || modelSets == source->end() ||
        !modelSets->is_array()) {
        bundle.error("levels.json: \"levels\" and \"modelSets\" must be arrays");
        return;
    }
    // The index in the label counts from 0, so the first level is reported as "levels.json level
    // 0".
    for (size_t i = 0; i < levels->size(); ++i)
        table.levels.push_back(
            levelFrom(JsonEntry(bundle, "levels.json level " + std::to_string(i), (*levels)[i])));
    for (size_t i = 0; i < modelSets->size(); ++i)
        table.modelSets.push_back(modelSetFrom(
            JsonEntry(bundle, "levels.json model set " + std::to_string(i), (*modelSets)[i])));
    if (bundle.errors().size() != errors)
        return;
    // The qualifier names the serializer in the outer namespace, which shares this function's name
    // but takes the table.
    FileBytes const file = content::writeLevelTable(table);
    if (!file) {
        bundle.error("levels.json: " + file.error);
        return;
    }
    bundle.writeResource(resources::LEVEL_DATA_FILE, file.bytes);
}

}  // namespace content::demo
