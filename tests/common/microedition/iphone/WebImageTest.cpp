// Images that download themselves from a loopback server: pictures, failures, the result
// hand-over, and an image whose download ends before anyone has held it.
#include "microedition/iphone/WebImage.h"
#include "support/Eventually.h"
#include "support/ImageFiles.h"
#include "support/ImageProbe.h"
#include "support/LoopbackServer.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using midp::ReferenceCountedPointer;
using midp::WebImage;
using testsupport::eventually;
using testsupport::gradientPicture;
using testsupport::LoopbackServer;
using testsupport::str;

namespace {

// A generous bound for a download on the loopback peer.
constexpr auto DOWNLOAD_WAIT = std::chrono::seconds(20);

// Polls the result the way the frame thread does; false when it never finishes.
bool waitUntilFinished(WebImage& image) {
    return eventually([&] { return image.GetResult() == WebImage::FINISHED; }, DOWNLOAD_WAIT);
}

std::string bytes(std::vector<uint8_t> const& file) {
    return std::string(file.begin(), file.end());
}

}  // namespace

TEST(WebImage, DownloadedPngBecomesTheImage) {
    auto const picture = gradientPicture(9, 6, true);
    LoopbackServer server;
    server.serve("/a.png", bytes(testsupport::encodePng(picture)), "image/png");
    ASSERT_TRUE(server.start());
    ReferenceCountedPointer<WebImage> image(new WebImage(str(server.url("/a.png"))));
    ASSERT_TRUE(waitUntilFinished(*image));
    ASSERT_EQ(image->getWidth(), 9);
    ASSERT_EQ(image->getHeight(), 6);
    // Upside down like every decoded picture: the context's top is the picture's bottom row.
    EXPECT_EQ(testsupport::pixelAt(*image, 8, 5), testsupport::premultiplied(picture.argb(8, 5)));
    EXPECT_EQ(testsupport::pixelAt(*image, 0, 0), testsupport::premultiplied(picture.argb(0, 0)));
}

TEST(WebImage, DownloadedJpegBecomesTheImage) {
    LoopbackServer server;
    server.serve("/b.jpg", bytes(testsupport::encodeJpeg(gradientPicture(21, 13, false))));
    ASSERT_TRUE(server.start());
    ReferenceCountedPointer<WebImage> image(new WebImage(str(server.url("/b.jpg"))));
    ASSERT_TRUE(waitUntilFinished(*image));
    EXPECT_EQ(image->getWidth(), 21);
    EXPECT_EQ(image->getHeight(), 13);
}

TEST(WebImage, FailedDownloadsFinishWithAnEmptyImage) {
    LoopbackServer server;
    server.serveStatus("/missing.png", 404);
    server.serve("/text", "not a picture");
    auto cut = testsupport::encodePng(gradientPicture(30, 30, true));
    cut.resize(cut.size() / 2);
    server.serve("/cut.png", bytes(cut));
    // One byte more than the download cap.
    server.serve("/huge.png", std::string((size_t{16} << 20) + 1, 'x'));
    ASSERT_TRUE(server.start());
    std::string const urls[] = {server.url("/missing.png"),
                                server.url("/text"),
                                server.url("/cut.png"),
                                server.url("/huge.png"),
                                "ftp://127.0.0.1/a.png",
                                "file:///etc/hostname",
                                ""};
    for (auto const& url : urls) {
        ReferenceCountedPointer<WebImage> image(new WebImage(str(url)));
        ASSERT_TRUE(waitUntilFinished(*image)) << url;
        EXPECT_EQ(image->getWidth(), 0) << url;
        EXPECT_EQ(image->getHeight(), 0) << url;
        EXPECT_FALSE(image->getContext()) << url;
    }
    ReferenceCountedPointer<WebImage> none(new WebImage(nullptr));
    EXPECT_TRUE(waitUntilFinished(*none));
}

TEST(WebImage, ResultStaysLoadingUntilTheDownloadEnds) {
    auto server = std::make_unique<LoopbackServer>();
    server->stall("/slow.png");
    ASSERT_TRUE(server->start());
    ReferenceCountedPointer<WebImage> image(new WebImage(str(server->url("/slow.png"))));
    // The request has reached the server, which holds it: the download waits for the reply.
    ASSERT_TRUE(server->waitForStalledRequests(1));
    EXPECT_EQ(image->GetResult(), WebImage::LOADING);
    server.reset();  // the stalled reply arrives, and it is no picture
    ASSERT_TRUE(waitUntilFinished(*image));
    EXPECT_EQ(image->getWidth(), 0);
}

TEST(WebImage, DownloadEndingBeforeAnyoneHoldsTheImageLeavesItToTheCaller) {
    // A refused scheme ends the download at once, racing the caller for the first hold.
    WebImage* const image = new WebImage(str("ftp://127.0.0.1/a.png"));
    eventually([&] { return image->getRefCount() == 0; }, DOWNLOAD_WAIT);
    // The download has let go; the image is still the caller's to take.
    EXPECT_EQ(image->getRefCount(), 0);
    ReferenceCountedPointer<WebImage> held(image);
    EXPECT_EQ(held->GetResult(), WebImage::FINISHED);
    EXPECT_EQ(held->getWidth(), 0);
}

TEST(WebImage, HoldingTheImageJustAsItsDownloadEndsKeepsItAlive) {
    // The first hold races the download thread's release of its own; whichever comes
    // first, the image must outlive both. A refused scheme ends the download at once, and
    // taking the hold the moment the result turns makes the two meet on the image's lock.
    for (int round = 0; round < 300; ++round) {
        WebImage* const image = new WebImage(str("ftp://127.0.0.1/a.png"));
        while (image->GetResult() != WebImage::FINISHED) {
        }
        ReferenceCountedPointer<WebImage> held(image);
        eventually([&] { return held->getRefCount() == 1; }, DOWNLOAD_WAIT);
        ASSERT_EQ(held->getRefCount(), 1) << "round " << round;
    }
}
