// Stands in for the device's music library: the audio files of the player's music folder
// ($XDG_MUSIC_DIR, else ~/Music, or the folder the command line names) that the streamed
// player can open, found in the folder and the folders inside it.
// Limits: titles are the file names; no tags, albums or artists; at most MAX_SONGS files.
#pragma once

#include <string>
#include <vector>

namespace platform::media {

struct Song {
    std::string path;
    std::string title;
};

inline constexpr size_t MAX_SONGS = 5000;

// The folder the library reads.
std::string musicFolder();
// Names the folder for the run (the command line's choice); empty goes back to the default.
void setMusicFolder(std::string folder);
bool musicFolderExists();

// The songs, by title; the files libsndfile cannot read are left out.
std::vector<Song> librarySongs();

}  // namespace platform::media
