// The social network's agent as the SDK core reaches it: its login, a post with the network's
// dialog (to a friend's wall when an id is given), a post without a dialog, whether the
// publish permission is held, and the URLs opened into the application; and the web-mail
// contacts importer. No social network or mail service is reachable here: the installed agent
// is a stand-in that posts nothing, holds no permission and whose login fails (event 68 on the
// next tick), and the stand-in importer finds no contacts (event 231 with an empty list on the
// next tick), until the social data layer brings real ones (tests install recording ones).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sdk {

class SocialNetworkAgent {
public:
    virtual ~SocialNetworkAgent() = default;
    virtual void publishFeed(std::string const& message, std::optional<std::string> const& uid) {
        (void)message;
        (void)uid;
    }
    virtual void publishFeedDirectly(std::string const& message) { (void)message; }
    // The publish permission is held.
    virtual bool getPermission() const { return false; }
    // The player wants the publish dialog for posts on the own wall.
    virtual bool showDialog() const { return false; }
    // A URL opened into the application, for the network's own sign-in return.
    virtual void handleOpenURL(std::string const& url) { (void)url; }
    // Starts the login; it ends with event 67, 68 or 70 on the request id.
    virtual void fbLogin(int requestId);
};

// Fetches the contacts of a web-mail account; they arrive as event 231 ({"contactsList"}) or
// the failure 232 on the request id. The password is only passed on, never kept or logged.
class GoogleAgent {
public:
    virtual ~GoogleAgent() = default;
    virtual void getContacts(int requestId, std::string const& userName,
                             std::string const& password);
};
GoogleAgent& googleAgent();
void installGoogleAgent(GoogleAgent* agent);

// The installed agent; the stand-in when none is installed.
SocialNetworkAgent& socialNetworkAgent();
// The caller keeps the agent alive until it installs another; null restores the stand-in.
void installSocialNetworkAgent(SocialNetworkAgent* agent);

}  // namespace sdk
