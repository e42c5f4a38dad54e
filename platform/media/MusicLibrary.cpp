/*
 * Finds the music folder and lists the songs below it. A folder set for the run comes before the
 * ones from the environment. File system errors are taken as values, so a missing folder gives an
 * empty list, not an exception.
 */
#include "platform/media/MusicLibrary.h"

#include "platform/audio/AudioFile.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform::media {

namespace {

// Deep enough for artist/album/disc folders; bounds a folder that links back into itself.
constexpr int MAX_DEPTH = 6;

std::mutex s_folderLock;
std::string s_folder;

}  // namespace

std::string musicFolder() {
    {
        std::lock_guard<std::mutex> guard(s_folderLock);
        if (!s_folder.empty())
            return s_folder;
    }
    if (char const* folder = std::getenv("XDG_MUSIC_DIR"); folder && *folder)
        return folder;
    char const* home = std::getenv("HOME");
    return joinPath(home && *home ? home : ".", "Music");
}

void setMusicFolder(std::string folder) {
    std::lock_guard<std::mutex> guard(s_folderLock);
    s_folder = std::move(folder);
}

bool musicFolderExists() {
    std::error_code error;
    return std::filesystem::is_directory(musicFolder(), error);
}

std::vector<Song> librarySongs() {
    std::vector<Song> songs;
    std::error_code error;
    auto const options = std::filesystem::directory_options::skip_permission_denied;
    std::filesystem::recursive_directory_iterator it(musicFolder(), options, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Entries directly in the folder have depth 0, so a file six folders down is still listed,
        // while a folder at that depth is not entered.
        if (it.depth() >= MAX_DEPTH)
            it.disable_recursion_pending();
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        std::string const path = it->path().string();
        if (!audio::AudioFile::open(path))
            continue;
        songs.push_back({path, it->path().stem().string()});
        // The cap counts songs in the order the folder gives them, before the sort.
        if (songs.size() >= MAX_SONGS)
            break;
    }
    // Songs with the same title are ordered by path, which keeps the list the same from call to
    // call.
    std::sort(songs.begin(), songs.end(), [](Song const& a, Song const& b) {
        return a.title != b.title ? a.title < b.title : a.path < b.path;
    });
    return songs;
}

}  // namespace platform::media
