// skyvault-peers: the fake leaderboard, backend (with the account servers' user endpoints),
// friends and avatar servers, attribution service and more-games catalogue for make run, on
// fixed loopback ports (PeerPorts.h) unless told otherwise, with the leaderboard's users,
// stats and challenges, the backend's ids and the accounts kept in a state folder across runs.
// The first run makes the leaderboard's rivals accounts too. Prints one "ready" line once
// every fake listens, runs until SIGTERM or SIGINT and then saves. The game's social network,
// which no peer serves, gets its tables ("social.json": the rivals as friends) in the folder.
#include "peers/AccountFake.h"
#include "peers/AttributionFake.h"
#include "peers/BackendFake.h"
#include "peers/CatalogueFake.h"
#include "peers/LeaderboardFake.h"
#include "peers/PeerPorts.h"
#include "peers/SocialSeed.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr char USAGE[] =
    "usage: skyvault-peers [--state DIR] [--leaderboard-port N] [--backend-port N]\n"
    "                      [--attribution-port N] [--catalogue-port N]\n"
    "                      [--friends-port N] [--avatar-port N]\n"
    "                      (a port of 0 takes any free one)\n";

nlohmann::json readState(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that is missing and one that does not parse both come back as null, which main treats
    // like a first run.
    if (!in)
        return nullptr;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json state = nlohmann::json::parse(text.str(), nullptr, false);
    return state.is_discarded() ? nullptr : state;
}

// The state holds the fake players' device ids and tokens: owner-only, written whole or not
// at all.
bool writeState(std::string const& path, nlohmann::json const& state) {
    // The new text goes to a file beside the old one, so the rename replaces the state in a single
    // step and a failure before it leaves the previous state as it was.
    std::string const temporary = path + ".tmp";
    int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string const text = state.dump(2) + "\n";
    // A short write counts as a failure and skips the rename.
    bool const written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool readPort(char const* text, int& port) {
    char* end = nullptr;
    // The whole text must be a number: *end refuses "80x" and *text refuses an empty argument.
    // strtol clamps a value too large for a long, which the range check then catches. On failure
    // port keeps its value.
    long const value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string stateFolder;
    int leaderboardPort = peers::LEADERBOARD_PORT;
    int backendPort = peers::BACKEND_PORT;
    int attributionPort = peers::ATTRIBUTION_PORT;
    int cataloguePort = peers::CATALOGUE_PORT;
    int friendsPort = peers::FRIENDS_PORT;
    int avatarPort = peers::AVATAR_PORT;
    for (int i = 1; i < argc; ++i) {
        std::string const option = argv[i];
        // Every option needs a value. One that comes last without it matches no branch, ends in
        // the final else and prints the usage text, just like an unknown option.
        bool const hasValue = i + 1 < argc;
        bool ok = hasValue;
        if (option == "--state" && hasValue) {
            stateFolder = argv[++i];
        } else if (option == "--leaderboard-port" && hasValue) {
            ok = readPort(argv[++i], leaderboardPort);
        } else if (option == "--backend-port" && hasValue) {
            ok = readPort(argv[++i], backendPort);
        } else if (option == "--attribution-port" && hasValue) {
            ok = readPort(argv[++i], attributionPort);
        } else if (option == "--catalogue-port" && hasValue) {
            ok = readPort(argv[++i], cataloguePort);
        } else if (option == "--friends-port" && hasValue) {
            ok = readPort(argv[++i], friendsPort);
        } else if (option == "--avatar-port" && hasValue) {
            ok = readPort(argv[++i], avatarPort);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    // Every server thread inherits the blocked signals; this thread takes them with sigwait.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // This must come before the first server starts a thread. A signal that arrives during
    // start-up stays pending until sigwait takes it, so the state is still saved.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Declared before the fakes that are built on it, so it is destroyed after them; accounts
    // follows backend for the same reason.
    peers::Outbox outbox;
    peers::LeaderboardFake leaderboard(outbox);
    peers::BackendFake backend(outbox);
    peers::AccountFake accounts(backend);
    peers::AttributionFake attribution;
    peers::CatalogueFake catalogue;
    // An empty path stands for a run without a state folder, in which nothing is read or saved.
    std::string const leaderboardFile =
        stateFolder.empty() ? "" : platform::joinPath(stateFolder, "leaderboard.json");
    std::string const backendFile =
        stateFolder.empty() ? "" : platform::joinPath(stateFolder, "backend.json");
    std::string const accountsFile =
        stateFolder.empty() ? "" : platform::joinPath(stateFolder, "accounts.json");
    if (!stateFolder.empty() && !platform::makeDirectories(stateFolder)) {
        std::fprintf(stderr, "skyvault-peers: cannot make the state folder %s\n",
                     stateFolder.c_str());
        return 1;
    }
    nlohmann::json const saved = leaderboardFile.empty() ? nullptr : readState(leaderboardFile);
    // Anything but an object, null included, counts as no saved state and brings in the seeded
    // rivals.
    if (saved.is_object())
        leaderboard.loadState(saved);
    else
        leaderboard.seedRivals();
    if (!backendFile.empty())
        backend.loadState(readState(backendFile));
    // Comes after the leaderboard has its users, because new rival accounts are made from them. If
    // only the accounts file is lost, they are made again from the saved users.
    nlohmann::json const savedAccounts = accountsFile.empty() ? nullptr : readState(accountsFile);
    if (savedAccounts.is_object())
        accounts.loadState(savedAccounts);
    else
        accounts.seedRivals(leaderboard.saveState()["users"]);
    // The game's social network (no peer serves it) befriends the rivals, for make run.
    if (!stateFolder.empty()) {
        // Written anew at every start from the users known by then, so someone who joins during
        // this run is not in it yet. A failure is reported but does not stop the peers.
        std::optional<std::string> const social = platform::socialNetworkTablesJson(
            peers::socialTablesOfRivals(leaderboard.saveState()["users"]));
        if (!social ||
            !platform::writeFileAtomically(platform::joinPath(stateFolder, "social.json"), *social))
            std::fprintf(stderr, "skyvault-peers: the social network's tables were not written\n");
    }

    struct Peer {
        char const* name;
        testsupport::LoopbackServer& server;
        int port;
    } const fakes[] = {{"leaderboard", leaderboard, leaderboardPort},
                       {"backend", backend, backendPort},
                       {"attribution service", attribution, attributionPort},
                       {"catalogue", catalogue, cataloguePort}};
    for (Peer const& peer : fakes) {
        // The first port that cannot be taken ends the program, so the ready line is never printed
        // for only some of the servers.
        if (!peer.server.start(peer.port)) {
            std::fprintf(stderr, "skyvault-peers: the %s cannot listen: %s\n", peer.name,
                         peer.server.startFailure().c_str());
            return 1;
        }
    }
    // accounts runs two servers, so it takes both ports and words its own failure message.
    if (!accounts.start(friendsPort, avatarPort)) {
        std::fprintf(stderr, "skyvault-peers: %s\n", accounts.startFailure().c_str());
        return 1;
    }
    // With port 0 the real port exists only once the server listens, so the URL cannot be passed
    // on earlier.
    backend.setLeaderboardUrl(leaderboard.url(""));
    backend.serveMenuPromotions();
    backend.serveOwnedGames();
    // Callers pick the URLs out of this line by position, so their order and the commas between
    // them must stay.
    std::printf(
        "skyvault-peers: ready: leaderboard %s, backend %s, attribution %s, catalogue %s, "
        "friends %s, avatar %s\n",
        leaderboard.url("").c_str(), backend.url("").c_str(), attribution.url("").c_str(),
        catalogue.url("").c_str(), accounts.friends().url("").c_str(),
        accounts.avatar().url("").c_str());
    // Output to a pipe or file is held in a buffer, and without the flush a caller waiting for
    // this line would not see it while the program runs.
    std::fflush(stdout);

    int signal = 0;
    // The main thread sleeps here while the servers answer on their own threads.
    sigwait(&stopSignals, &signal);
    bool saved_ok = true;
    // The three paths are set or empty together, so testing one is enough. The chain stops at the
    // first file that fails and leaves the later ones unwritten.
    if (!leaderboardFile.empty()) {
        saved_ok = writeState(leaderboardFile, leaderboard.saveState()) &&
                   writeState(backendFile, backend.saveState()) &&
                   writeState(accountsFile, accounts.saveState());
    }
    std::printf("skyvault-peers: stopped%s\n", saved_ok ? "" : " (the state could not be saved)");
    return 0;
}
