// The change a profile setting's save makes to the data manager's own profile, held until the
// server has said yes to every request of the save: a refused or cancelled save leaves the
// profile, and the settings rows drawn from it, as they were. The data manager's save holds
// the change; the event handler answers it. Main thread only, like the data manager.
#pragma once

#include <functional>
#include <set>

class TESSEL_DataManager;
class TESSEL_MyProfile;

namespace setting_saves {

// Replaces any change still held.
void hold(std::set<int> requestIds, std::function<void(TESSEL_MyProfile&)> change);
// A request's answer: a failure drops the held change; the last yes applies it to the
// manager's own profile. Requests of no held change are ignored.
void answered(TESSEL_DataManager& manager, int requestId, bool failed);
void drop();

}  // namespace setting_saves
