// The app-attribution service and the ad network's conversion endpoint: every report is a GET
// whose whole content is in the URL ("<revision>/ios/<bundle id>/event?appid=…&event=…",
// below either of the service's hosts, which are folders of this server) and the conversion
// ping is "handleConversion?goalid=…&auid=…". A report without its app id, event or device
// id is refused with 400; the others are kept, their query values decoded.
#pragma once

#include "support/LoopbackServer.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace peers {

class AttributionFake : public testsupport::LoopbackServer {
public:
    using Values = std::map<std::string, std::string>;

    explicit AttributionFake(Transport transport = Transport::Http);
    ~AttributionFake() override { stop(); }

    // The accepted reports (with "bundleId" and "revision" from the path) and conversion pings.
    std::vector<Values> reports() const;
    std::vector<Values> conversions() const;

private:
    mutable std::mutex m_lock;
    std::vector<Values> m_reports;
    std::vector<Values> m_conversions;
};

}  // namespace peers
