/*
 * Answers each GET from its URL alone: a route handler turns the query into a map, checks that the
 * needed values are there, and replies 200 or 400. Accepted maps are moved into one of two lists,
 * which the handlers and the getters share under one mutex. The getters return copies, so a caller
 * can go on reading while requests come in.
 */
#include "peers/AttributionFake.h"

namespace peers {

namespace {

using testsupport::PeerReply;
using testsupport::PeerRequest;

AttributionFake::Values valuesOf(PeerRequest const& request) {
    AttributionFake::Values values;
    // emplace keeps the first value of a repeated key: event=a&event=b is stored as a.
    for (auto& [key, value] : testsupport::splitPairs(request.query, '&', true))
        values.emplace(std::move(key), std::move(value));
    return values;
}

bool hasAll(AttributionFake::Values const& values, std::initializer_list<char const*> keys) {
    for (char const* key : keys) {
        auto const found = values.find(key);
        // An empty value counts as missing.
        if (found == values.end() || found->second.empty())
            return false;
    }
    return true;
}

PeerReply answer(bool accepted) {
    return accepted ? PeerReply{200, "text/plain", "OK", {}}
                    : PeerReply{400, "text/plain", "missing values", {}};
}

}  // namespace

AttributionFake::AttributionFake(Transport transport) : LoopbackServer(transport) {
    route("report", "GET", "**/*/ios/*/event", [this](PeerRequest const& r) {
        Values values = valuesOf(r);
        bool const accepted = hasAll(values, {"appid", "event", "udid"});
        // Assigned after the check, so the path's parts replace query values of the same name.
        values["revision"] = r.captures[1];
        values["bundleId"] = r.captures[2];
        std::lock_guard<std::mutex> hold(m_lock);
        if (accepted)
            m_reports.push_back(std::move(values));
        return answer(accepted);
    });
    route("conversion", "GET", "**/handleConversion", [this](PeerRequest const& r) {
        Values values = valuesOf(r);
        bool const accepted = hasAll(values, {"goalid", "auid"});
        std::lock_guard<std::mutex> hold(m_lock);
        if (accepted)
            m_conversions.push_back(std::move(values));
        return answer(accepted);
    });
}

std::vector<AttributionFake::Values> AttributionFake::reports() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_reports;
}

std::vector<AttributionFake::Values> AttributionFake::conversions() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_conversions;
}

}  // namespace peers
