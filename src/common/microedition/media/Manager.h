// The media manager: makes every player from a bundle locator, keeps them all in one list,
// runs their 100 ms update and drops the players nobody else holds. Its lock is taken
// before the audio lock and only ever try-locked.
#pragma once

namespace midp {

class Player;
class String;

class Manager {
public:
    // The player for the bundle's "res" file named by the locator (one leading "/" is
    // dropped): a movie player for names ending in "m4v", the OpenAL sound player for WAVE
    // linear PCM, the streamed player for every other sound file. Null when the file is
    // missing or cannot be read as audio. The caller owns one count; the list holds another.
    static Player* createPlayer(String* locator);
    // A copy sharing the player's data (only sound players copy), listed like createPlayer's;
    // null otherwise.
    static Player* createDuplicatePlayer(Player* player);
    // Runs every 100 ms on the main thread from the host's media timer task.
    static void update();
    static bool isOtherAudioPlaying();
    static void setListenerPosition(float x, float y, float z);
    static void setListenerVelocity(float x, float y, float z);
    static void setListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                       float upZ);
};

}  // namespace midp
