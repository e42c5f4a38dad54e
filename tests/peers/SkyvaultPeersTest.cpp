// skyvault-peers as make run uses it: it answers on its ports, keeps its state across runs,
// names a port it cannot take; and scripts/run.sh starts it before the game and stops it
// after, or runs the game offline when it cannot start. Every run here takes free ports.
#include "platform/services/SocialNetworkClient.h"
#include "support/BuildPaths.h"
#include "support/Exchanges.h"
#include "support/LoopbackServer.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

// Handed to posix_spawn below, so a spawned program gets the same environment as the test.
extern char** environ;

namespace {

// Port 0 lets the system pick any free port, so a test run never meets a port already in use. The
// words are kept apart because they go straight into an argument vector.
std::vector<std::string> const ANY_PORTS = {"--leaderboard-port", "0", "--backend-port",   "0",
                                            "--attribution-port", "0", "--catalogue-port", "0",
                                            "--friends-port",     "0", "--avatar-port",    "0"};
// The same options as ANY_PORTS in one string, for the SKYVAULT_PEERS_ARGS variable that runScript
// sets. An option added to one belongs in the other too.
std::string const ANY_PORTS_TEXT =
    "--leaderboard-port 0 --backend-port 0 --attribution-port 0 "
    "--catalogue-port 0 --friends-port 0 --avatar-port 0";

// A running skyvault-peers with its standard output in a pipe.
class PeersProcess {
public:
    // Starts the program but does not wait for it; a caller reads the ready line to know that it
    // listens. When the pipe or the spawn fails, m_pid stays -1, so readLine comes back empty and
    // stop gives -1 instead of the constructor reporting anything.
    explicit PeersProcess(std::string const& stateFolder) {
        std::vector<std::string> words = {testsupport::peersProgram(), "--state", stateFolder};
        words.insert(words.end(), ANY_PORTS.begin(), ANY_PORTS.end());
        // These pointers lead into the strings of words, so words must neither change nor go away
        // before posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int fds[2];
        // Close-on-exec keeps both original pipe ends out of the child. The copy that dup2 puts on
        // standard output does not carry the flag, so that one stays open there.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // posix_spawn returns an error number and may leave anything in m_pid when it fails, hence
        // the reset that stop relies on.
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        // The parent's copy of the write end is closed next. While it stayed open the pipe would
        // never report a hang-up, and readLine could not tell that the child had ended.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    // Stops the child before closing the read end, so its last line still has a pipe to go to.
    // After an explicit stop the call does nothing, because m_pid is already -1.
    ~PeersProcess() {
        stop();
        if (m_out >= 0)
            ::close(m_out);
    }

    // The next line of its output; empty when none comes within a generous bound.
    std::string readLine() {
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            // Lines already read come first. One read can bring several lines, and those left in
            // m_pending can still be taken after the process has ended.
            size_t const end = m_pending.find('\n');
            if (end != std::string::npos) {
                std::string line = m_pending.substr(0, end);
                m_pending.erase(0, end + 1);
                return line;
            }
            // Each poll waits at most a second, so the deadline is looked at about that often even
            // when the child prints nothing.
            pollfd watched{m_out, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || ::poll(&watched, 1, 1000) < 0)
                return {};
            char buffer[512];
            // Reading only after poll has reported something keeps the call from blocking past the
            // deadline. After a plain timeout revents is 0, got becomes 0 and the loop goes round
            // again.
            ssize_t const got =
                (watched.revents & (POLLIN | POLLHUP)) ? ::read(m_out, buffer, sizeof buffer) : 0;
            // A hang-up alone is not the end, since bytes may still wait in the pipe; only a
            // hang-up together with an empty read is. A last piece without a newline is not
            // returned.
            if (got < 0 || ((watched.revents & POLLHUP) && got == 0))
                return {};
            m_pending.append(buffer, static_cast<size_t>(std::max<ssize_t>(got, 0)));
        }
    }
    // SIGTERM and the exit status.
    int stop() {
        // The guard covers a failed spawn and a second call. It also keeps -1 away from kill,
        // where it would mean every process the user may signal.
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // Once waitpid has collected the child, the system may give its number to another process,
        // so it must not be used again.
        m_pid = -1;
        // A child that the signal killed outright gives -1, so a result of 0 shows that the
        // program caught SIGTERM and left through its normal exit.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    // Bytes read from the pipe but not yet returned as a line.
    std::string m_pending;
};

// The URLs of a ready line: leaderboard, backend, attribution, catalogue, friends, avatar.
std::vector<std::string> urlsOf(std::string const& ready) {
    std::vector<std::string> urls;
    // A URL ends at the next comma or space. The last one on the line has neither, so
    // find_first_of gives npos and substr cuts the huge length down to the rest of the text.
    for (size_t at = ready.find("http://"); at != std::string::npos;
         at = ready.find("http://", at + 1))
        urls.push_back(ready.substr(at, ready.find_first_of(", ", at) - at));
    return urls;
}

std::string fetch(std::string const& url) {
    // A status other than 200 marks the test as failed but does not stop it, and the body is
    // returned all the same.
    platform::HttpReply const reply = platform::exchange(testsupport::testRequest(url));
    EXPECT_EQ(reply.status, 200) << url;
    return reply.body;
}

nlohmann::json fetchJson(std::string const& url, std::string const& method = "GET",
                         std::string body = {}) {
    platform::HttpRequest request = testsupport::testRequest(url, method);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    platform::HttpReply const reply = platform::exchange(request);
    EXPECT_EQ(reply.status, 200) << url;
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
    // throw.
    return nlohmann::json::parse(reply.body, nullptr, false);
}

// The auth token of an account that signs in by e-mail and password, through the backend.
std::string authToken(std::string const& backend, std::string const& email) {
    // Signing in takes two requests: the first trades e-mail and password for a uid and an
    // encrypted token, the second trades those for the auth token. The e-mail goes into the query
    // as it is, so the caller must percent-encode it.
    nlohmann::json const signedIn =
        fetchJson(backend + "/user/api/iphone/authenticateUser?uid=0&email=" + email +
                  "&password=pass1234&udid=1");
    return fetchJson(backend +
                     "/user/api/core/getAuthToken?uid=" + signedIn["user"].value("uid", "") +
                     "&encryptedToken=" + signedIn.value("encryptedToken", ""))
        .value("authToken", "");
}

std::string withToken(std::string const& url, std::string const& token) {
    platform::HttpRequest request = testsupport::testRequest(url);
    // Sends only what follows the last slash: "a/b/c" becomes "c". Without a slash rfind gives
    // npos, adding 1 wraps it to 0, and the whole token is sent.
    request.headers = {{"AuthToken", token.substr(token.rfind('/') + 1)}};
    platform::HttpReply const reply = platform::exchange(request);
    EXPECT_EQ(reply.status, 200) << url;
    return reply.body;
}

size_t count(std::string const& text, std::string const& part) {
    size_t n = 0;
    // The search moves on by one character, not by the length of the part, so overlapping matches
    // count as well: "aa" is found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

int modeOf(std::string const& path) {
    struct stat info {};
    // Keeps the permission bits only. A missing file gives -1, which can equal no mode, so the
    // checks on 0600 also prove that the file exists.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

TEST(SkyvaultPeers, AnswersOnItsPortsAndKeepsItsState) {
    testsupport::TempDir state;
    // Declared outside the block so that the answer from the first run can be compared with the
    // second run's.
    std::string registered;
    {
        // The block ends the first process before another one opens the same folder.
        PeersProcess peers(state.path());
        std::string const ready = peers.readLine();
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix.
        ASSERT_EQ(ready.rfind("skyvault-peers: ready", 0), 0u) << ready;
        std::vector<std::string> const urls = urlsOf(ready);
        // An assertion rather than an expectation, because the code below indexes up to urls[5].
        ASSERT_EQ(urls.size(), 6u) << ready;
        // The game's social network: the rivals are the player's friends.
        std::optional<platform::SocialNetworkTables> const social =
            platform::parseSocialNetworkTables(testsupport::readFile(state.file("social.json")));
        // The program writes social.json before it prints the ready line, so the file is already
        // there to read.
        ASSERT_TRUE(social);
        EXPECT_EQ(social->friendRows.asArray()->size(), 4u);
        EXPECT_EQ(platform::answerSocialQuery(*social,
                                              "SELECT uid FROM user WHERE uid IN "
                                              "(100000000000002)")
                      .asArray()
                      ->size(),
                  1u);
        // The seeded rivals, the director pointing at the leaderboard, the attribution service,
        // the catalogue's page.
        EXPECT_NE(fetch(urls[0] + "/stats?game=skyvault&statTypeCode=highscore_level3&count=29")
                      .find("<value>74400</value>"),
                  std::string::npos);
        // The leaderboard's port is picked by the system at start, so the director can only name
        // this URL if it was told after the leaderboard began to listen.
        EXPECT_NE(
            fetch(urls[1] + "/director/api/iphone/getDirectionByBundle?apiVer=1.1.3").find(urls[0]),
            std::string::npos);
        EXPECT_EQ(fetch(urls[2] + "/20069/ios/b/event?appid=0&event=Launch&udid=1"), "OK");
        EXPECT_NE(
            fetch(urls[3] + "/wendal-iphone-gameframe/moregames.jsp?cat=you").find("More Games"),
            std::string::npos);
        platform::HttpRequest join = testsupport::testRequest(urls[0] + "/users", "POST");
        join.headers = {{"py_auth_params", "FEED"}};
        join.body = "application=iphone\napplicationUserId=FEED\ndisplayName=Kept\n";
        registered = platform::exchange(join).body;
        // A new account meets the rivals: two friends, one invitation, the default gallery.
        nlohmann::json const account = fetchJson(
            urls[1] + "/user/api/core/registerUser", "POST",
            R"({"uid":"50001","email":"new@example.com","password":"pass1234","dob":"2000-01-01",)"
            R"("tosVersion":"1","userName":"newbie"})");
        // The default of 1 makes an answer without a resultCode fail as well.
        ASSERT_EQ(account.value("resultCode", 1), 0) << account;
        std::string const id = std::to_string(account["user"].value("quarryId", uint64_t{0}));
        std::string const token = authToken(urls[1], "new%40example.com");
        EXPECT_EQ(
            count(withToken(urls[4] + "/friends/user/" + id + "/globalgroup/friendIds", token),
                  "<userId>"),
            2u);
        EXPECT_EQ(count(withToken(urls[4] + "/friends/retrieveInvitation?quarryId=" + id, token),
                        "<invitation>"),
                  1u);
        EXPECT_NE(withToken(urls[5] + "/avatar/galleries/frontend", token)
                      .find("<galleryName>gallery.name.tesselmobile</galleryName>"),
                  std::string::npos);
        // stop returns only after the process has ended, and the state is saved before that, so
        // the files checked below are final.
        EXPECT_EQ(peers.stop(), 0);
        // The line was left in the pipe when its writer ended. The exact match also rules out the
        // suffix that reports a failed save.
        EXPECT_EQ(peers.readLine(), "skyvault-peers: stopped");
    }
    EXPECT_EQ(modeOf(state.file("leaderboard.json")), 0600);
    EXPECT_EQ(modeOf(state.file("backend.json")), 0600);
    EXPECT_EQ(modeOf(state.file("accounts.json")), 0600);
    // The password must not be in the file as typed, and yet the sign-in at the end of the test
    // has to work with it after a restart.
    EXPECT_EQ(testsupport::readFile(state.file("accounts.json")).find("pass1234"),
              std::string::npos);
    PeersProcess again(state.path());
    std::vector<std::string> const urls = urlsOf(again.readLine());
    ASSERT_EQ(urls.size(), 6u);
    // The lookup must give the registration's answer up to its first closing Resources tag;
    // anything the registration added after that is not expected here.
    EXPECT_EQ(fetch(urls[0] + "/users?application=iphone&applicationUserId=FEED"),
              registered.substr(0, registered.find("</Resources>")) + "</Resources>");
    EXPECT_FALSE(authToken(urls[1], "new%40example.com").empty());
}

TEST(SkyvaultPeers, NamesAPortItCannotTake) {
    struct Case {
        char const* option;
        char const* name;
    } const cases[] = {{"--backend-port", "backend"}, {"--friends-port", "friends server"}};
    for (Case const& c : cases) {
        // Holds its port until the end of the round, so the program is sure to find it taken.
        testsupport::LoopbackServer taken;
        ASSERT_TRUE(taken.start());
        testsupport::TempDir folder;
        std::string const port = std::to_string(taken.port());
        std::vector<std::string> args = ANY_PORTS;
        // The port option is now there twice. Options are read in order and the later one wins, so
        // just this port is fixed and the others stay free.
        args.insert(args.end(), {c.option, port});
        int const status = testsupport::runProgram(testsupport::peersProgram(), args, "/dev/null",
                                                   folder.file("errors"));
        // 1 is the status for a port that cannot be used; 2 would mean that the arguments were
        // refused.
        EXPECT_EQ(status, 1) << c.name;
        std::string const errors = testsupport::readFile(folder.file("errors"));
        EXPECT_NE(errors.find(c.name), std::string::npos) << errors;
        EXPECT_NE(errors.find("port " + port), std::string::npos) << errors;
    }
}

// scripts/run.sh with a stand-in for the game that shows what the peers wrote meanwhile.
int runScript(testsupport::TempDir const& folder, std::string const& peersArgs,
              std::vector<std::string> const& game) {
    // env turns the NAME=value words into environment variables and runs bash with what follows,
    // so the script gets the game's command as its own arguments.
    std::vector<std::string> args = {std::string("SKYVAULT_PEERS=") + testsupport::peersProgram(),
                                     "SKYVAULT_PEERS_STATE=" + folder.file("peers"),
                                     "SKYVAULT_PEERS_ARGS=" + peersArgs, "bash",
                                     std::string(testsupport::sourceFolder()) + "/scripts/run.sh"};
    args.insert(args.end(), game.begin(), game.end());
    return testsupport::runProgram("/usr/bin/env", args, folder.file("output"), "/dev/null");
}

TEST(MakeRun, StartsThePeersBeforeTheGameAndStopsThemAfter) {
    testsupport::TempDir folder;
    int const status = runScript(folder, ANY_PORTS_TEXT, {"cat", folder.file("peers/peers.log")});
    EXPECT_EQ(status, 0);
    std::string const output = testsupport::readFile(folder.file("output"));
    // This text is 29 characters long, the offset used below to cut out the pid up to the closing
    // bracket.
    size_t const started = output.find("run: fake peers started (pid ");
    ASSERT_NE(started, std::string::npos) << output;
    // The game ran while the peers were ready…
    EXPECT_NE(output.find("\nskyvault-peers: ready: leaderboard http://127.0.0.1:"),
              std::string::npos)
        << output;
    // …and they were stopped by their pid when it ended.
    std::string const pid = output.substr(started + 29, output.find(')', started) - started - 29);
    EXPECT_NE(output.find("run: fake peers stopped (pid " + pid + ")"), std::string::npos)
        << output;
    // Signal 0 is not delivered and only asks whether the process exists. ESRCH means that it is
    // gone altogether, since an ended child nobody had waited for would still be found.
    EXPECT_EQ(::kill(std::stoi(pid), 0), -1);
    EXPECT_EQ(errno, ESRCH);
    // The program prints this after sigwait returns, so it was asked to stop and not simply
    // killed.
    std::string const log = testsupport::readFile(folder.file("peers/peers.log"));
    EXPECT_NE(log.find("skyvault-peers: stopped"), std::string::npos) << log;
}

TEST(MakeRun, GameRunsOfflineWhenThePeersCannotStart) {
    testsupport::LoopbackServer taken;
    ASSERT_TRUE(taken.start());
    testsupport::TempDir folder;
    std::string const port = std::to_string(taken.port());
    // The second --backend-port overrides the 0 before it and points at the port held by taken.
    int const status =
        runScript(folder, ANY_PORTS_TEXT + " --backend-port " + port, {"echo", "the game ran"});
    EXPECT_EQ(status, 0);
    std::string const output = testsupport::readFile(folder.file("output"));
    EXPECT_NE(output.find("the fake peers did not start"), std::string::npos) << output;
    // The output has to carry the reason too, so whoever runs the game learns which port was in
    // the way.
    EXPECT_NE(output.find("port " + port), std::string::npos) << output;
    EXPECT_NE(output.find("the game ran"), std::string::npos) << output;
    EXPECT_EQ(output.find("fake peers stopped"), std::string::npos) << output;
}

}  // namespace
