// The more-games catalogue server: the catalogue page (games with pictures, a background
// image, and links carrying "p", "ft", "cat" and "sb", and one calling "back()"), its pictures
// and the guest login. A knob turns the page into the server's "HTTP ERROR" page, which comes
// with status 200 as the catalogue's server sends it. Every request is in the log.
#pragma once

#include "support/LoopbackServer.h"

#include <atomic>
#include <string>
#include <vector>

namespace peers {

class CatalogueFake : public testsupport::LoopbackServer {
public:
    static constexpr char PAGE_PATH[] = "/wendal-iphone-gameframe/moregames.jsp";
    static constexpr char LOGIN_PATH[] = "/wendal-rest/auth/login";
    static constexpr char PICTURES_PATH[] = "/pictures/";
    // The pictures the page shows, the background image first.
    static constexpr int PICTURE_COUNT = 4;

    explicit CatalogueFake(Transport transport = Transport::Http);
    ~CatalogueFake() override { stop(); }

    // The page is the server's error page while set.
    void setServerError(bool failing) { m_serverError.store(failing); }

    // The requests of the log to one of the paths above (the pictures' by their prefix).
    std::vector<testsupport::PeerRequest> requestsTo(std::string const& path) const;
    // The addresses of the page's pictures (background image first), as the page has them.
    std::vector<std::string> pictureUrls() const;

    // The page for a request's query, as served.
    std::string page(testsupport::PeerRequest const& request) const;

private:
    std::atomic<bool> m_serverError{false};
};

}  // namespace peers
