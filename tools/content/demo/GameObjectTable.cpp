/*
 * Builds the game-object table from the "types" list of game_objects.json. Each entry names its
 * own type number, which becomes its index in the table, so the entries may come in any order and
 * numbers left out get a default GameObjectType. typeFrom turns the readable flag and group names
 * into their numbers. The first faulty entry ends the work before anything is written.
 */
#include "content/demo/GameObjectTable.h"

#include "content/GameObjectDataWriter.h"
#include "content/demo/DemoJson.h"
#include "generic/ResourceNames.h"

#include <map>
#include <string>

namespace content::demo {
namespace {

// The readable names of the source file.
std::map<std::string, uint16_t> const FLAG_NAMES = {
    {"player", 1},
    {"attackTarget", 4},
    {"collectable", 8},
    {"updated", 16},
};
std::map<std::string, uint8_t> const GROUP_NAMES = {
    {"none", 0},
    {"players", 1},
    {"mutual", 2},
};

// One entry's flags and group; false (with the problem recorded) on a name not in the tables.
bool typeFrom(JsonEntry& entry, nlohmann::json const& value, GameObjectType& type) {
    auto const flags = value.find("flags");
    if (flags != value.end()) {
        if (!flags->is_array()) {
            entry.error("\"flags\" is not a list");
            return false;
        }
        for (nlohmann::json const& flag : *flags) {
            // A flag that is not a string takes the same path as an unknown name; dump() can print
            // either in the message.
            auto found =
                flag.is_string() ? FLAG_NAMES.find(flag.get<std::string>()) : FLAG_NAMES.end();
            if (found == FLAG_NAMES.end()) {
                entry.error("unknown flag " + flag.dump());
                return false;
            }
            // Flags add up as bits: "player" and "updated" give 1 | 16 = 17. The cast is needed
            // because | works in int.
            type.flags = static_cast<uint16_t>(type.flags | found->second);
        }
    }
    std::string const group = entry.text("collidesWith", "none");
    auto found = GROUP_NAMES.find(group);
    if (found == GROUP_NAMES.end()) {
        entry.error("unknown collision group " + group);
        return false;
    }
    type.collidesWith = found->second;
    return true;
}

}  // namespace

void writeGameObjectTable(BundleBuilder& bundle) {
    std::optional<nlohmann::json> source = readJsonSource(bundle, "game_objects.json");
    if (!source)
        return;
    auto const entries = source->find("types");
    if (entries == source->end() || !entries->is_array()) {
        bundle.error("game_objects.json: expected a \"types\" list");
        return;
    }
    std::vector<GameObjectType> types;
    for (size_t i = 0; i < entries->size(); ++i) {
        nlohmann::json const& value = (*entries)[i];
        JsonEntry entry(bundle, "game_objects.json: types[" + std::to_string(i) + "]", value);
        if (!value.is_object()) {
            entry.error("not an object");
            return;
        }
        // The fallback of -1 lies outside the allowed range, so a missing "type" is refused by the
        // same test. The upper limit keeps the table at 65535 entries or fewer, a count that still
        // fits 16 bits.
        int const index = entry.integer("type", -1);
        if (index < 0 || index > 0xFFFE) {
            entry.error("needs a \"type\" from 0 to 65534");
            return;
        }
        // The table grows only when needed: type 5 in an empty table makes six entries, of which 0
        // to 4 stay default until an entry names them.
        if (static_cast<size_t>(index) >= types.size())
            types.resize(static_cast<size_t>(index) + 1);
        if (!typeFrom(entry, value, types[static_cast<size_t>(index)]))
            return;
    }
    if (!bundle.writeResource(resources::GAME_OBJECTS_FILE, writeGameObjectData(types)))
        bundle.error("cannot write game_objects.bin");
}

}  // namespace content::demo
