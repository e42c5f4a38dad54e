#include "sdk/core/CoreUserInfo.h"

CoreUserInfo* mtxUserInfo = nullptr;
