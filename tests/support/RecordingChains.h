// Stands in for the chains of the given names: records every start and ends each chain on
// the manager's next completion pass with its success event and the payload "done". The
// names go back to their makers (or the factory's stand-in) when it goes.
#pragma once

#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ServiceChains.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class RecordingChains {
public:
    explicit RecordingChains(std::vector<std::string> names) : m_names(std::move(names)) {
        for (std::string const& name : m_names) {
            registerChainMaker(name, [this](ChainStart const& start) {
                started.push_back(start);
                return std::make_shared<CRDelayedCompleteEvent>(platform::Value("done"));
            });
        }
    }
    ~RecordingChains() {
        for (std::string const& name : m_names)
            registerChainMaker(name, nullptr);
    }
    RecordingChains(RecordingChains const&) = delete;
    RecordingChains& operator=(RecordingChains const&) = delete;

    std::vector<ChainStart> started;

private:
    std::vector<std::string> m_names;
};

}  // namespace testsupport
