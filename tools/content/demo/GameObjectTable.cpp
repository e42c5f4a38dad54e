#include "content/demo/GameObjectTable.h"

#include "content/GameObjectDataWriter.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

namespace content::demo {
namespace {

constexpr int GAME_OBJECTS_RESOURCE = 198;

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

}  // namespace

void writeGameObjectTable(BundleBuilder& bundle) {
    std::string text;
    if (!bundle.readSource("game_objects.json", text)) {
        bundle.error("cannot read game_objects.json");
        return;
    }
    nlohmann::json const source = nlohmann::json::parse(text, nullptr, false);
    if (!source.is_object() || !source.contains("types") || !source["types"].is_array()) {
        bundle.error("game_objects.json: expected an object with a \"types\" array");
        return;
    }
    std::vector<GameObjectType> types;
    for (nlohmann::json const& entry : source["types"]) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_number_integer()) {
            bundle.error("game_objects.json: every entry needs an integer \"type\"");
            return;
        }
        int const index = entry["type"].get<int>();
        if (index < 0 || index > 0xFFFE) {
            bundle.error("game_objects.json: type " + std::to_string(index) + " out of range");
            return;
        }
        if (static_cast<size_t>(index) >= types.size())
            types.resize(static_cast<size_t>(index) + 1);
        GameObjectType& type = types[static_cast<size_t>(index)];
        if (entry.contains("flags")) {
            if (!entry["flags"].is_array()) {
                bundle.error("game_objects.json: \"flags\" of type " + std::to_string(index) +
                             " is not a list");
                return;
            }
            for (nlohmann::json const& flag : entry["flags"]) {
                auto found =
                    flag.is_string() ? FLAG_NAMES.find(flag.get<std::string>()) : FLAG_NAMES.end();
                if (found == FLAG_NAMES.end()) {
                    bundle.error("game_objects.json: unknown flag in type " +
                                 std::to_string(index));
                    return;
                }
                type.flags = static_cast<uint16_t>(type.flags | found->second);
            }
        }
        if (entry.contains("collidesWith")) {
            nlohmann::json const& group = entry["collidesWith"];
            auto found =
                group.is_string() ? GROUP_NAMES.find(group.get<std::string>()) : GROUP_NAMES.end();
            if (found == GROUP_NAMES.end()) {
                bundle.error("game_objects.json: unknown collision group in type " +
                             std::to_string(index));
                return;
            }
            type.collidesWith = found->second;
        }
    }
    if (!bundle.writeResource(GAME_OBJECTS_RESOURCE, writeGameObjectData(types)))
        bundle.error("cannot write game_objects.bin");
}

}  // namespace content::demo
