#include "support/GameDataReaders.h"

#include "content/GameObjectDataWriter.h"
#include "game/world/GameObjectData.h"
#include "support/GameFolders.h"

#include <string>

namespace testsupport {
namespace {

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
    folders.bundle().write("res/game_objects.bin", std::string(bytes.begin(), bytes.end()));
    GameObjectData data;
    data.loadData();
    for (int type = -1; type <= data.getNumTypes(); ++type) {
        data.getFlags(type);
        data.getCollidesWith(type);
    }
}

constexpr GameDataReader READERS[] = {
    {"game_objects.bin", gameObjectsSeed, readGameObjects},
};

}  // namespace

std::span<GameDataReader const> gameDataReaders() {
    return READERS;
}

}  // namespace testsupport
