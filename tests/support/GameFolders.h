// Points the process's bundle and documents folders at temporary folders for one test
// and restores the previous folders afterwards.
#pragma once

#include "platform/foundation/Paths.h"
#include "support/TempDir.h"

namespace testsupport {

class GameFolders {
public:
    GameFolders() : m_previous(platform::folders()) {
        platform::setFolders({m_bundle.path(), m_documents.path(), m_caches.path()});
    }
    ~GameFolders() { platform::setFolders(m_previous); }

    TempDir const& bundle() const { return m_bundle; }
    TempDir const& documents() const { return m_documents; }
    TempDir const& caches() const { return m_caches; }

private:
    TempDir m_bundle;
    TempDir m_documents;
    TempDir m_caches;
    platform::Folders m_previous;
};

}  // namespace testsupport
