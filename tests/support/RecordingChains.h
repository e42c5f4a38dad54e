// Stands in for the chains of the given names: records every start and ends each chain on
// the manager's next completion pass with its success event and the payload "done". The
// names go back to their makers (or the factory's stand-in) when it goes. Also: the factory's
// own stand-in for chains that are built.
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
            m_previous.push_back(registerChainMaker(name, [this](ChainStart const& start) {
                started.push_back(start);
                return std::make_shared<CRDelayedCompleteEvent>(platform::Value("done"));
            }));
        }
    }
    ~RecordingChains() {
        for (size_t i = 0; i < m_names.size(); ++i)
            registerChainMaker(m_names[i], std::move(m_previous[i]));
    }
    RecordingChains(RecordingChains const&) = delete;
    RecordingChains& operator=(RecordingChains const&) = delete;

    std::vector<ChainStart> started;

private:
    std::vector<std::string> m_names;
    std::vector<ChainMaker> m_previous;
};

// Puts the factory's stand-in in place of the named chains' makers while it lives.
class StandInsFor {
public:
    explicit StandInsFor(std::vector<std::string> names) : m_names(std::move(names)) {
        for (std::string const& name : m_names)
            m_previous.push_back(registerChainMaker(name, nullptr));
    }
    ~StandInsFor() {
        for (size_t i = 0; i < m_names.size(); ++i)
            registerChainMaker(m_names[i], std::move(m_previous[i]));
    }
    StandInsFor(StandInsFor const&) = delete;
    StandInsFor& operator=(StandInsFor const&) = delete;

private:
    std::vector<std::string> m_names;
    std::vector<ChainMaker> m_previous;
};

}  // namespace testsupport
