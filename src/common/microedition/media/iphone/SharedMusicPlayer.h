// Stands in for the device music application's player, shared by every application: it plays
// a queue of songs in order through the streamed player, on a thread of its own, and keeps
// playing after the music picker has closed. To the game it is another application's audio:
// while it plays, the game's own music steps back.
// Limits: no pause, skip, shuffle or repeat; a song that cannot be decoded is skipped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midp {

class SharedMusicPlayer {
public:
    // The player, made at the first call.
    static SharedMusicPlayer* shared();
    // The player once made; null before.
    static SharedMusicPlayer* existing();

    SharedMusicPlayer() = default;
    // Stops and waits for the songs' thread.
    ~SharedMusicPlayer();
    SharedMusicPlayer(SharedMusicPlayer const&) = delete;
    SharedMusicPlayer& operator=(SharedMusicPlayer const&) = delete;

    // The songs (file paths) to play next, in order.
    void setQueue(std::vector<std::string> paths);
    std::vector<std::string> queue() const;
    // Plays the queue from its first song; a playing queue starts over.
    void play();
    void stop();
    bool isPlaying() const { return m_playing.load(); }
    // The song playing now; empty between songs and when stopped.
    std::string nowPlaying() const;
    // Songs played to their end since the player was made (diagnostics).
    int songsFinished() const { return m_finished.load(); }

private:
    void playQueue(std::vector<std::string> songs);
    void join();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<std::string> m_queue;
    std::string m_nowPlaying;
    bool m_stopRequested = false;
    bool m_songEnded = false;
    std::atomic<bool> m_playing{false};
    std::atomic<int> m_finished{0};
    std::thread m_thread;
};

}  // namespace midp
