// The SDK's request machinery as the SDK benchmarks stand it up: a run loop, the signed-in user
// "50001" and a started controller, installed as the SDK's globals, and the game's handler
// (client 0) when one is given. Going away, it takes down the chain manager, the handler and
// the globals.
#pragma once

#include "platform/app/RunLoop.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/ChainedRequestManager.h"

struct BenchSdk {
    explicit BenchSdk(MTX_EventHandler handler = nullptr) : controller(loop), handled(handler) {
        user.m_QKUID = "50001";
        mtxUserInfo = &user;
        mtxController = &controller;
        controller.Start();
        if (handled)
            SBRegisterHandler(handler, MTXClient::Game);
    }
    ~BenchSdk() {
        ChainedRequestManager::destroyInstance();
        if (handled)
            SBUnRegisterHandler(MTXClient::Game);
        mtxController = nullptr;
        mtxUserInfo = nullptr;
    }
    BenchSdk(BenchSdk const&) = delete;
    BenchSdk& operator=(BenchSdk const&) = delete;

    platform::RunLoop loop;
    CoreUserInfo user;
    CoreController controller;
    bool const handled;
};
