// The more-games catalogue: its controller (the page's ids, texts and connection type, its own
// window over the game) and the C entry points through which the SDK core opens, closes,
// pauses and persists it. While open it is SDK client 3; its closing reaches the kept
// callback as event 33 under the request id it was opened with. The page it last turned into
// an offline copy ("cachedPage" in Caches) and the image loader outlive the controller.
// Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/EventDispatch.h"

#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Window;
}
class PRXViewController;
class PRXImageLoader;
class PRXLogin;

class PRXController : public std::enable_shared_from_this<PRXController> {
public:
    // Keeps the status-bar orientation, tells the tablet from the phone layout, makes the
    // screen and the window. The main run loop must exist.
    PRXController();
    ~PRXController();
    PRXController(PRXController const&) = delete;
    PRXController& operator=(PRXController const&) = delete;

    void enterPRX();
    void exitPRX();
    void refreshView();
    // Shows the page of the category (no category on the tablet).
    void loadWeb(std::string const& category);
    // The page's address for the category.
    std::string pageUrl(std::string const& category) const;
    void loadJSONFiles();
    // The text of the key in the current language; nothing without texts.
    std::optional<std::string> getString(std::string const& key) const;
    void logServer(int eventId, int keyType1, std::optional<std::string> const& value1,
                   int keyType2, std::optional<std::string> const& value2);
    void onPostEventsDone();
    void showDictItems() {}

    // The text table of the language (else "en") under keyName in a UTF-16 JSON strings
    // file; null when there is none. The store reads its texts the same way.
    static platform::Value getFileContents(std::string const& path, std::string const& keyName,
                                           std::string const& language);
    // Info.plist "MGServerAddr" when the transport may reach it, else the built-in base.
    static std::string serverAddress();
    // "G", "W" or "N" (no network).
    static std::string getNetworkConnectionType();

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<PRXViewController> prxView;
    platform::Value strings;
    int mHardwareID = 0;
    int mProductID = 0;
    int mApplicationSellID = 0;
    std::string mLangCode;
    std::string mApplicationVersion;
    std::string mContext;
    std::string mTargetURL;
    bool exitedPRX = false;
    int mClientType = 0;
    int mGameId = 0;
    bool openingBrowser = false;
    bool alertPresent = false;
    int prevOrientation = 1;
};

// The built-in catalogue base.
inline constexpr char PRX_BUILT_IN_SERVER[] = "https://catalogue.skyvault.invalid";

extern std::shared_ptr<PRXController> gpPRXController;
extern std::shared_ptr<PRXLogin> gpPRXLogin;
extern std::unique_ptr<PRXImageLoader> gpImgLoader;
extern std::string mCachedHTMLData;
extern bool bShowingMoreGames;
extern int prxRequestId;

int MTXPRX_RegisterHandler(MTX_EventHandler handler);
// 1 when the catalogue opened; 0 when its controller cannot be made.
int MTXPRX_EnterMoreGames(int requestId, int hardwareId, int productId, int sellId,
                          std::string const& languageCode, std::string const& appVersion,
                          int catalogueId, std::string const& context);
// 1 when a catalogue was open.
int MTXPRX_ExitMoreGames();
void MTXPRX_UpdateIds(int hardwareId, int productId, int sellId, std::string const& appVersion,
                      int catalogueId);
void MTXPRX_SendLogin(int catalogueId);
void MTXPRX_LoginDone();
void MTXPRX_StartUp();
void MTXPRX_Save(bool releasePage);
void MTXPRX_SaveData();
void MTXPRX_CleanUp();
void MTXPRX_EnterBackground();
void MTXPRX_ResumeMoreGames();
void MTXPRX_PauseMoreGames();
void MTXPRX_EnterForeground();

// The catalogue's handler of client 3: the end of its tracking post opens the pending link.
void PRXMTXEventHandler(int eventId, int requestId, MTX_Payload const& payload);

// Back to a fresh process: no catalogue, page, login, loader or callback (the SDK's globals
// are released; tests).
void ReleaseMoreGamesState();
