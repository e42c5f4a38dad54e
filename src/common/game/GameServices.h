// The engine's managers and tables that both the windows and a level's objects use: the text,
// quad and sound managers, the bundle's resources, the level table and the achievements. The
// engine fills one (AppEngine::getGameServices); its window store holds it for the windows, and
// the level's bundle (LevelServices) starts from it. None is owned; a part left null is missing
// and its users do without it.
#pragma once

class AchievementData;
class LevelData;
class QuadManager;
class ResourceManager;
class SoundManager;
class TextManager;

struct GameServices {
    TextManager* texts = nullptr;
    QuadManager* quads = nullptr;
    SoundManager* sounds = nullptr;
    ResourceManager* resources = nullptr;
    LevelData* levels = nullptr;
    AchievementData* achievements = nullptr;
};
