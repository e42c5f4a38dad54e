/*
 * Serves a small game catalogue from a loopback server: an HTML page, the PNG pictures it shows
 * and a login that always answers "ok". The constructor registers the routes; page() then builds
 * the HTML anew for each request with the addresses from pictureUrls(), and picture() paints each
 * image in memory. The one state kept here is m_serverError, an atomic, so it can be flipped while
 * requests are being answered.
 */
#include "peers/CatalogueFake.h"

#include "content/PngWriter.h"

#include <cstdint>

namespace peers {

namespace {

using testsupport::PeerReply;
using testsupport::PeerRequest;

constexpr char const* GAMES[] = {"Rooftop Rush", "Harbour Heist", "Canal Sprint"};
constexpr uint32_t COLOURS[] = {0x3465A4FF, 0xCC0000FF, 0x4E9A06FF, 0xF57900FF};

// A picture of a plain colour with a lighter frame, so a screenshot can tell it from nothing.
std::string picture(size_t index) {
    constexpr uint32_t SIZE = 96;
    uint32_t const colour = COLOURS[index % std::size(COLOURS)];
    std::vector<uint8_t> rgba(SIZE * SIZE * 4);
    for (uint32_t y = 0; y < SIZE; ++y) {
        for (uint32_t x = 0; x < SIZE; ++x) {
            bool const edge = x < 6 || y < 6 || x >= SIZE - 6 || y >= SIZE - 6;
            uint8_t* p = &rgba[(y * SIZE + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // COLOURS holds red in the top byte: the shifts are 24, 16 and 8, so the lowest
                // byte is never read and alpha is set to 255 below.
                auto const channel = static_cast<uint8_t>(colour >> (24 - 8 * c));
                // The frame moves each channel two thirds of the way to white: 0x34 (52) becomes
                // 255 - 203 / 3 = 188.
                p[c] = edge ? static_cast<uint8_t>(255 - (255 - channel) / 3) : channel;
            }
            p[3] = 255;
        }
    }
    std::vector<uint8_t> const png = content::writePng(SIZE, SIZE, rgba);
    return std::string(png.begin(), png.end());
}

constexpr char ERROR_PAGE[] =
    "<html><head><title>Error 500</title></head><body><h2>HTTP ERROR 500</h2>"
    "<p>Problem accessing /wendal-iphone-gameframe/moregames.jsp.</p></body></html>";

}  // namespace

CatalogueFake::CatalogueFake(Transport transport) : LoopbackServer(transport) {
    route("page", "GET", PAGE_PATH, [this](PeerRequest const& r) {
        return PeerReply{200, "text/html; charset=utf-8", page(r), {}};
    });
    route("login", "POST", LOGIN_PATH, [](PeerRequest const&) {
        return PeerReply{200, "application/json", R"({"result":"ok"})", {}};
    });
    route("pictures", "GET", std::string(PICTURES_PATH) + "*", [](PeerRequest const& r) {
        std::string const& name = r.captures[0];
        size_t const digit = name.find_first_of("0123456789");
        // The first digit in the name picks the colour, so "game3.png" gives 3; a name without one
        // gives 0, and picture() wraps larger digits (7 becomes 3).
        size_t const index =
            digit == std::string::npos ? 0 : static_cast<size_t>(name[digit] - '0');
        return PeerReply{200, "image/png", picture(index), {}};
    });
}

// The order matters: page() uses entry 0 as the background and entry i + 1 for GAMES[i], so a new
// game needs a new picture here.
std::vector<std::string> CatalogueFake::pictureUrls() const {
    std::string const base = url(PICTURES_PATH);
    return {base + "backdrop0.png", base + "game1.png", base + "game2.png",
            base + "game3.png?size=96&fmt=png"};
}

std::string CatalogueFake::page(PeerRequest const& request) const {
    if (m_serverError.load())
        return ERROR_PAGE;
    std::vector<std::string> const pictures = pictureUrls();
    std::string const category = request.queryValue("cat");
    auto const escaped = [](std::string text) {
        // The search resumes 5 characters on, past the "&amp;" just written; otherwise it would
        // find that ampersand again and never end.
        for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 5))
            text.replace(at, 1, "&amp;");
        return text;
    };
    std::string html =
        "<html><head><title>More Games</title></head><body style=\"color: white\">"
        "<div style=\"background-image:url('" +
        pictures[0] +
        "')\">"
        "<h1 align=\"center\">More Games</h1>"
        "<p>Category: " +
        (category.empty() ? std::string("all") : category) + "</p></div>";
    std::string const game = url("/game");
    for (size_t i = 0; i < std::size(GAMES); ++i) {
        std::string const id = std::to_string(4201 + i);
        html += "<p><img src=\"" + escaped(pictures[i + 1]) + "\"><br>";
        html += "<b>" + std::string(GAMES[i]) + "</b><br>";
        std::string link = game + "?p=" + id;
        if (i == 0)
            link += "&ft=true&cat=new";
        else if (i == 1)
            link += "&sb=3";
        else
            link += "&cat=hot";
        html += "<a style=\"color: #9cc3ff\" href=\"" + escaped(link) + "\">Get " + GAMES[i] +
                "</a></p>";
    }
    html +=
        "<p><a style=\"color: #9cc3ff\" href=\"javascript:back()\">Back to the game</a></p>"
        "</body></html>";
    return html;
}

// A path ending in "/" matches as a prefix, others must be equal. The path must not be empty,
// since its last character is read.
std::vector<testsupport::PeerRequest> CatalogueFake::requestsTo(std::string const& path) const {
    std::vector<PeerRequest> found;
    for (PeerRequest const& request : requests()) {
        bool const prefix = path.back() == '/';
        if (prefix ? request.path.rfind(path, 0) == 0 : request.path == path)
            found.push_back(request);
    }
    return found;
}

}  // namespace peers
