// The social network's agent as the SDK core posts through it: a post with the network's
// dialog (to a friend's wall when an id is given), a post without a dialog, and whether the
// publish permission is held. No social network is reachable here: the installed agent is a
// stand-in that posts nothing and holds no permission, until the social data layer brings a
// real one (tests install a recording one).
#pragma once

#include <optional>
#include <string>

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
};

// The installed agent; the stand-in when none is installed.
SocialNetworkAgent& socialNetworkAgent();
// The caller keeps the agent alive until it installs another; null restores the stand-in.
void installSocialNetworkAgent(SocialNetworkAgent* agent);

}  // namespace sdk
