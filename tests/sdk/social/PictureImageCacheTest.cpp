// The picture cache against a loopback server: shared downloads by address, withdrawal, files
// of earlier runs, warming, pictures by id, and downloads that yield no picture.
#include "sdk/social/PictureImageCache.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/Exchanges.h"
#include "support/GameFolders.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::encodeJpeg;
using testsupport::encodePng;
using testsupport::gradientPicture;

// The length comes from the iterators, not from a terminator, so zero bytes inside an encoded
// picture survive the copy into a served body or a file.
std::string text(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Someone who asks for pictures and notes what it is told.
struct Asker {
    // Replies are kept in the order they arrive, so the size doubles as the count of calls that
    // the tests wait on.
    std::vector<PictureReply> told;
};

// Shared ownership lets a test drop its reference with reset() and so make an asker go away while
// its request is still open.
std::shared_ptr<Asker> makeAsker() {
    return std::make_shared<Asker>();
}

// The action holds a plain reference and does not keep the asker alive, so the asker has to
// outlive every call of it. A test that lets an asker go counts calls in a local variable instead.
PictureAction noting(Asker& asker) {
    return [&asker](PictureReply const& reply) { asker.told.push_back(reply); };
}

// A cache over a fresh Caches folder, its main loop and a server of pictures.
struct Stage {
    explicit Stage(platform::FetchLimits limits = PictureImageCache::defaultLimits())
        : cache(&loop, limits) {}

    void ask(std::shared_ptr<Asker> const& asker, std::string const& url) {
        cache.getImageWithDelegate(asker, noting(*asker), url);
    }
    bool runUntil(std::function<bool()> const& done) {
        return testsupport::runLoopUntil(loop, done);
    }
    // The by-address (or by-id) file of a name.
    std::string fileOf(std::string const& name) const {
        // The ending is .jpg whatever format was served, because the cache keeps its pictures as
        // JPEG. Digesting the name keeps the separators of an address out of the path.
        return platform::joinPath(folders.caches().path(), PictureImageCache::md5(name) + ".jpg");
    }
    // Every entry in the folder counts, not just .jpg files, so a half-written or temporary file
    // left behind would show up too.
    size_t cachedFiles() const {
        size_t count = 0;
        for ([[maybe_unused]] auto const& file :
             std::filesystem::directory_iterator(folders.caches().path()))
            ++count;
        return count;
    }

    // Member order matters. The folders exist before the cache is built, and the cache, declared
    // last, is destroyed first, while the loop it points to and its folder are still there.
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    platform::RunLoop loop;
    PictureImageCache cache;
};

// A failed ASSERT_TRUE returns from this helper only, which keeps the lines below from reading
// through a null picture; the calling test carries on.
void expectPicture(PictureReply const& reply, int width, int height, std::string const& url) {
    ASSERT_TRUE(reply.image);
    EXPECT_EQ(reply.image->width, width);
    EXPECT_EQ(reply.image->height, height);
    EXPECT_EQ(reply.url, url);
}

TEST(PictureImageCache, AskersOfOneAddressShareOneDownloadAndAreToldOnLaterTurns) {
    Stage stage;
    stage.server.serve("/a.png", text(encodePng(gradientPicture(8, 6, true))), "image/png");
    testsupport::Knobs held;
    // Holding the reply keeps the download open while both askers join it. Without the hold the
    // second could be answered from memory, and the single request would not show that a running
    // download is shared.
    held.hold = true;
    stage.server.setKnobs("/a.png", held);
    ASSERT_TRUE(stage.server.start());
    std::string const url = stage.server.url("/a.png");

    auto first = makeAsker();
    auto second = makeAsker();
    stage.ask(first, url);
    stage.ask(second, url);
    ASSERT_TRUE(stage.server.waitForHeld(1));
    stage.loop.runPending();
    EXPECT_TRUE(first->told.empty());
    stage.server.release();
    // Waiting for the second asker is enough, as the next check demands that the first has been
    // told by then as well.
    ASSERT_TRUE(stage.runUntil([&] { return !second->told.empty(); }));
    ASSERT_EQ(first->told.size(), 1u);
    ASSERT_EQ(second->told.size(), 1u);
    expectPicture(first->told[0], 8, 6, url);
    // This compares pointers, not pixels: both askers get the one decoded bitmap.
    EXPECT_EQ(first->told[0].image, second->told[0].image);
    EXPECT_EQ(stage.server.requests().size(), 1u);
    // Kept as a JPEG for later runs.
    platform::Bitmap const file = platform::decodeImageFile(stage.fileOf(url));
    // Only the size is compared, since JPEG is lossy and the pixels need not match the PNG that
    // was served.
    EXPECT_EQ(file.width, 8);
    EXPECT_EQ(file.height, 6);

    // A later asker is told from memory, on the next turn, with the same picture.
    auto third = makeAsker();
    stage.ask(third, url);
    // The answer is at hand, yet the action must not run inside the asking call; a caller may
    // still be setting itself up at that point.
    EXPECT_TRUE(third->told.empty());
    stage.loop.runPending();
    ASSERT_EQ(third->told.size(), 1u);
    EXPECT_EQ(third->told[0].image, first->told[0].image);
    // The same asker asking twice is told twice.
    stage.ask(third, url);
    stage.ask(third, url);
    stage.loop.runPending();
    EXPECT_EQ(third->told.size(), 3u);
    EXPECT_EQ(stage.server.requests().size(), 1u);
    EXPECT_EQ(first->told.size(), 1u);
}

TEST(PictureImageCache, WithdrawnAskersAreNotToldAndThePictureIsStillCached) {
    Stage stage;
    stage.server.serve("/a.png", text(encodePng(gradientPicture(5, 5, false))), "image/png");
    stage.server.serve("/b.png", text(encodePng(gradientPicture(3, 2, false))), "image/png");
    testsupport::Knobs held;
    held.hold = true;
    stage.server.setKnobs("/a.png", held);
    ASSERT_TRUE(stage.server.start());
    std::string const a = stage.server.url("/a.png");
    std::string const b = stage.server.url("/b.png");

    auto everywhere = makeAsker();  // withdraws from every address
    auto fromOne = makeAsker();     // withdraws from a only
    auto staying = makeAsker();
    // The address a is asked for first and held, so b waits behind it. Both withdrawals below
    // therefore come before either picture has arrived.
    stage.ask(everywhere, a);
    stage.ask(everywhere, b);
    stage.ask(fromOne, a);
    stage.ask(fromOne, b);
    stage.ask(staying, a);
    ASSERT_TRUE(stage.server.waitForHeld(1));
    // Without an address the withdrawal covers a and b; the next line names a, so that asker must
    // still be told of b.
    stage.cache.cancelDelegate(everywhere);
    stage.cache.cancelDelegate(fromOne, a);
    stage.server.release();
    ASSERT_TRUE(stage.runUntil([&] { return !staying->told.empty(); }));
    ASSERT_TRUE(stage.runUntil([&] { return !fromOne->told.empty(); }));
    // One more turn gives a wrongly queued call the chance to run before the checks that nobody
    // withdrawn was told.
    stage.loop.runPending();
    EXPECT_TRUE(everywhere->told.empty());
    ASSERT_EQ(fromOne->told.size(), 1u);
    EXPECT_EQ(fromOne->told[0].url, b);
    EXPECT_TRUE(platform::fileExists(stage.fileOf(a)));

    // Withdrawing after asking for a ready picture, before the turn that tells: not told.
    auto late = makeAsker();
    // The picture is already in memory, so the answer is only waiting for the next turn; the
    // withdrawal has to reach that waiting answer too.
    stage.ask(late, a);
    stage.cache.cancelDelegate(late);
    stage.loop.runPending();
    EXPECT_TRUE(late->told.empty());
    // One request for a and one for b; the late asker caused none.
    EXPECT_EQ(stage.server.requests().size(), 2u);
}

TEST(PictureImageCache, AnAskerThatHasGoneIsNeverCalled) {
    Stage stage;
    stage.server.serve("/a.png", text(encodePng(gradientPicture(4, 4, false))), "image/png");
    stage.server.serve("/b.png", text(encodePng(gradientPicture(4, 4, false))), "image/png");
    testsupport::Knobs held;
    held.hold = true;
    stage.server.setKnobs("/a.png", held);
    ASSERT_TRUE(stage.server.start());
    std::string const url = stage.server.url("/a.png");
    // The counters live outside the askers, so a wrong call is counted instead of writing into an
    // asker that has been destroyed.
    int callsToGone = 0;
    auto gone = makeAsker();
    stage.cache.getImageWithDelegate(
        gone, [&callsToGone](PictureReply const&) { ++callsToGone; }, url);
    int byIdCalls = 0;
    auto goneTarget = makeAsker();
    std::string const byId = stage.server.url("/b.png");
    stage.cache.cachedImageWithID(byId + "_thumb", byId, goneTarget,
                                  [&byIdCalls](PictureReply const&) { ++byIdCalls; });
    auto staying = makeAsker();
    stage.ask(staying, url);
    ASSERT_TRUE(stage.server.waitForHeld(1));
    // These are the test's only references, dropped while the first reply is held. Had the cache
    // kept an asker alive, its action would run later and its counter would reach 1.
    gone.reset();
    goneTarget.reset();
    stage.server.release();
    // This asker shares the address with the one that has gone, so its reply marks the point by
    // which the other would have been called.
    ASSERT_TRUE(stage.runUntil([&] { return !staying->told.empty(); }));
    // The by-id download follows; its file shows it finished.
    ASSERT_TRUE(
        stage.runUntil([&] { return platform::fileExists(stage.fileOf(byId + "_thumb")); }));
    stage.loop.runPending();
    EXPECT_EQ(callsToGone, 0);
    EXPECT_EQ(byIdCalls, 0);
}

TEST(PictureImageCache, DownloadsRunOneAtATimeInTheOrderAsked) {
    Stage stage;
    stage.server.serve("/first.png", text(encodePng(gradientPicture(2, 2, false))), "image/png");
    stage.server.serve("/second.png", text(encodePng(gradientPicture(2, 2, false))), "image/png");
    testsupport::Knobs held;
    held.hold = true;
    stage.server.setKnobs("/first.png", held);
    ASSERT_TRUE(stage.server.start());
    auto asker = makeAsker();
    stage.ask(asker, stage.server.url("/first.png"));
    stage.ask(asker, stage.server.url("/second.png"));
    ASSERT_TRUE(stage.server.waitForHeld(1));
    // Both have been asked for, but while the first is held the second must not have reached the
    // server.
    EXPECT_EQ(stage.server.requests().size(), 1u);
    stage.server.release();
    ASSERT_TRUE(stage.runUntil([&] { return asker->told.size() == 2; }));
    std::vector<testsupport::PeerRequest> const requests = stage.server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/first.png");
    EXPECT_EQ(requests[1].path, "/second.png");
}

TEST(PictureImageCache, FilesOfEarlierRunsAreToldOnTheNextTurnWithoutADownload) {
    Stage stage;
    stage.server.serve("/a.png", text(encodePng(gradientPicture(7, 3, false))), "image/png");
    ASSERT_TRUE(stage.server.start());
    // The server has no route for this path, so the picture can only come from the file written
    // below.
    std::string const kept = stage.server.url("/kept.jpg");
    testsupport::TempDir const& caches = stage.folders.caches();
    caches.write(PictureImageCache::md5(kept) + ".jpg",
                 text(encodeJpeg(gradientPicture(10, 4, false))));
    auto asker = makeAsker();
    stage.ask(asker, kept);
    EXPECT_TRUE(asker->told.empty());
    // A single pass over pending work is enough here; nothing waits for the network.
    stage.loop.runPending();
    ASSERT_EQ(asker->told.size(), 1u);
    expectPicture(asker->told[0], 10, 4, kept);
    EXPECT_TRUE(stage.server.requests().empty());

    // A damaged file is fetched again and replaced, rather than hiding the picture for good.
    std::string const damaged = stage.server.url("/a.png");
    // The space ends the \xE0 escape. Without it the c of "cut" would be read as one more hex
    // digit.
    caches.write(PictureImageCache::md5(damaged) + ".jpg", "\xFF\xD8\xFF\xE0 cut short");
    stage.ask(asker, damaged);
    ASSERT_TRUE(stage.runUntil([&] { return asker->told.size() == 2; }));
    expectPicture(asker->told[1], 7, 3, damaged);
    EXPECT_EQ(platform::decodeImageFile(stage.fileOf(damaged)).width, 7);
}

TEST(PictureImageCache, AskingWithoutAnAskerWarmsTheCache) {
    Stage stage;
    stage.server.serve("/a.png", text(encodePng(gradientPicture(6, 2, false))), "image/png");
    ASSERT_TRUE(stage.server.start());
    std::string const url = stage.server.url("/a.png");
    // With nobody to tell, the file appearing in the folder is the only sign that the download has
    // finished.
    stage.cache.getImageWithDelegate({}, {}, url);
    ASSERT_TRUE(stage.runUntil([&] { return platform::fileExists(stage.fileOf(url)); }));
    auto asker = makeAsker();
    stage.ask(asker, url);
    stage.loop.runPending();
    ASSERT_EQ(asker->told.size(), 1u);
    expectPicture(asker->told[0], 6, 2, url);
    EXPECT_EQ(stage.server.requests().size(), 1u);
}

// File names are built from this digest, so a change of case or length would leave files of
// earlier runs unfound.
TEST(PictureImageCache, Md5GivesThirtyTwoUpperCaseHexDigits) {
    struct Case {
        char const* text;
        char const* digest;
    };
    Case const cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"},
        // UTF-8 bytes are what is digested.
        {"\xC3\xA9", "66DDCD97CFDEABB2F6FB8A999B4BC76F"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(PictureImageCache::md5(c.text), c.digest) << c.text;
}

TEST(PictureImageCache, PicturesByIdComeFromTheirFileOrAreFetchedForTheTarget) {
    Stage stage;
    stage.server.serve("/p.png", text(encodePng(gradientPicture(9, 5, false))), "image/png");
    ASSERT_TRUE(stage.server.start());
    std::string const url = stage.server.url("/p.png");
    // Ids made of an address hold separators; the file is named by their digest.
    std::string const id = url + "_thumb";
    auto target = makeAsker();
    // A null result means the picture comes later through the action. That reply carries the
    // address fetched from, not the id.
    EXPECT_EQ(stage.cache.cachedImageWithID(id, url, target, noting(*target)), nullptr);
    ASSERT_TRUE(stage.runUntil([&] { return !target->told.empty(); }));
    expectPicture(target->told[0], 9, 5, url);
    ASSERT_TRUE(platform::fileExists(stage.fileOf(id)));

    // Now the file answers at once and the target is not told.
    std::shared_ptr<platform::Bitmap const> const kept =
        stage.cache.cachedImageWithID(id, url, target, noting(*target));
    // The picture is handed back by the call itself, so the action must not run as well; the count
    // below stays at 1 after another turn.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->width, 9);
    stage.loop.runPending();
    EXPECT_EQ(target->told.size(), 1u);

    // Requests by id are not merged: each one downloads.
    std::string const other = url + "_other";
    // Neither call finds a file for this id yet, so both fetch: 1 + 2 = 3 replies and also 3
    // requests, although the address is the same throughout.
    stage.cache.cachedImageWithID(other, url, target, noting(*target));
    stage.cache.cachedImageWithID(other, url, target, noting(*target));
    ASSERT_TRUE(stage.runUntil([&] { return target->told.size() == 3; }));
    EXPECT_EQ(stage.server.requests().size(), 3u);
}

TEST(PictureImageCache, DownloadsWithoutAPictureLeaveTheEntryReadyPicturelessAndFileless) {
    testsupport::TempDir elsewhere;
    // The file is a real JPEG outside the Caches folder, so the file address fails for its scheme
    // and not its content, and the file stays out of the cachedFiles() count.
    std::string const localJpeg =
        elsewhere.write("local.jpg", text(encodeJpeg(gradientPicture(4, 4, false))));
    std::string const picture = text(encodePng(gradientPicture(4, 4, false)));
    struct Case {
        char const* name;
        // Sets the server up; the path it serves, or an address elsewhere.
        std::function<std::string(testsupport::LoopbackServer&)> setUp;
    };
    Case const cases[] = {
        {"error status",
         [](auto& server) {
             server.serveStatus("/gone.png", 404);
             return std::string("/gone.png");
         }},
        {"undecodable",
         [](auto& server) {
             // The content type claims a PNG; the outcome must follow from decoding the bytes, not
             // from that header.
             server.serve("/text.png", "<html>not a picture</html>", "image/png");
             return std::string("/text.png");
         }},
        {"oversized",
         [&](auto& server) {
             // A whole picture comes first, so only the length can rule it out: 8000 extra bytes
             // exceed the maxBytes of 4096 set below.
             server.serve("/big.png", picture + std::string(8000, '\0'), "image/png");
             return std::string("/big.png");
         }},
        {"cut short",
         [&](auto& server) {
             server.serve("/cut.png", picture, "image/png");
             testsupport::Knobs cut;
             cut.truncated = true;
             server.setKnobs("/cut.png", cut);
             return std::string("/cut.png");
         }},
        {"slow past the time limit",
         [](auto& server) {
             server.stall("/slow.png");
             return std::string("/slow.png");
         }},
        {"unreachable", [](auto&) { return std::string("http://127.0.0.1:1/a.png"); }},
        {"file address", [&](auto&) { return "file://" + localJpeg; }},
        {"ftp address", [](auto&) { return std::string("ftp://127.0.0.1/local.jpg"); }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::FetchLimits limits;
        limits.timeoutMs = 300;
        limits.maxBytes = 4096;
        // Each case gets its own folder, server and cache, so file and request counts start from
        // zero.
        Stage stage(limits);
        std::string const path = c.setUp(stage.server);
        ASSERT_TRUE(stage.server.start());
        // A leading slash marks a path on this stage's server, whose address is asked for only
        // after start(); anything else is already a whole address.
        std::string const url = path.front() == '/' ? stage.server.url(path) : path;
        auto asker = makeAsker();
        stage.ask(asker, url);
        ASSERT_TRUE(stage.runUntil([&] { return !asker->told.empty(); }));
        EXPECT_FALSE(asker->told[0].image);
        EXPECT_TRUE(asker->told[0].url.empty());
        EXPECT_EQ(stage.cachedFiles(), 0u);
        // Ready for the rest of the run: a later asker is told at once, with no new fetch.
        size_t const requests = stage.server.requests().size();
        // At most one request means a failure is not retried. It can be none, as the unreachable,
        // file and ftp addresses never lead to this server.
        EXPECT_LE(requests, 1u);
        stage.ask(asker, url);
        stage.loop.runPending();
        ASSERT_EQ(asker->told.size(), 2u);
        EXPECT_FALSE(asker->told[1].image);
        EXPECT_EQ(stage.server.requests().size(), requests);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: file and ftp addresses enter the branch, http ones do not.
        if (url.rfind("http", 0) != 0) {
            EXPECT_EQ(requests, 0u);
        }
    }
}

}  // namespace
