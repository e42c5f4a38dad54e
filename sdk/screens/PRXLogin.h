// The more-games catalogue's guest login: once per device, after a director reply, the
// catalogue server is told the device (its SDK device id, and the hardware address of "en0"
// as its password); a stored "loggedIn" flag says it has been done. The body is a secret: it
// is never logged, and the reply is logged by its status and length only. Main thread only.
#pragma once

#include "platform/net/HttpTransport.h"

#include <memory>
#include <string>

class PRXLogin : public std::enable_shared_from_this<PRXLogin> {
public:
    PRXLogin() = default;
    // Cancels a request still under way.
    ~PRXLogin();

    // Sends the login for the catalogue id unless the flag is stored; either way the login
    // ends with MTXPRX_LoginDone.
    void sendLoginRequest(int catalogueId);

    // The flag: an archive of "1" in Documents, written whole, readable by the owner only.
    static void saveLoginFlag();
    // The flag again, only once the server said yes to this request.
    void saveLoginFlagIfLoggedIn() const {
        if (m_status == 200)
            saveLoginFlag();
    }
    static bool loadLoginFlag();
    // The hardware address of "en0" as "%02X-…"; empty when there is none.
    static std::string macAddress();

private:
    platform::HttpTransport::ExchangeId m_exchange = 0;
    std::string receivedData;
    long m_status = 0;
};
