// The in-app store's controller: its own full-screen window over the game, the texts, image
// names and help page of the bundle's store configuration, the waiting and error messages,
// the 0.025-second tick that drives the store screen, and the C hooks through which the SDK
// core's lifecycle and the store's screens drive it. The store is reached through m_controller
// and mtxStoreInfo; nothing in the system opens it, and while no controller exists every hook
// but MTXStore_UnlockItem does nothing. Main thread only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"
#include "sdk/screens/MTXStoreInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class Window;
}
class MTXStoreViewController;

// What the store waits for.
inline constexpr int kStoreWaitingNothing = -1;
inline constexpr int kStoreLoadingItems = 0;
inline constexpr int kStorePurchasing = 1;
inline constexpr int kStoreDownloading = 2;
inline constexpr int kStoreRestoring = 3;
inline constexpr int kStoreBuying = 4;
// The error text shown for a code without one of its own.
inline constexpr int kStoreUnknownError = -1111;
// The first list came on a device that cannot buy, and the store has nothing to show.
inline constexpr int kStoreCannotWork = -9999;

class MTXStoreController : public std::enable_shared_from_this<MTXStoreController> {
public:
    static constexpr platform::Microseconds kTickInterval{25'000};

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<MTXStoreViewController> storeView;
    bool m_bExitFromStore = false;
    // The store opened the catalogue: the lifecycle hooks leave the store alone.
    bool m_bMGLaunchedInternal = false;
    int loadingState = kStoreWaitingNothing;
    bool m_bLoadStoreFirstTime = false;
    bool m_bLowVersionError = false;
    bool m_bLowVersionMessage = false;
    std::string helpText;
    // Each a dictionary of texts, or none when its file or language was not found.
    std::optional<platform::Value> errorMessages;
    std::optional<platform::Value> strings;
    std::optional<platform::Value> imageNames;
    std::string context;
    bool m_bAppPaused = false;
    int m_currRequestId = -1;
    bool m_ForceStopLoading = false;
    // Set by the creator; not read by the store.
    platform::Value m_ExcludedItems;
    int prevOrientation = 0;
    // The row to open first, counted from 1 (0: the default).
    int m_InitialHighlightRow = 0;
    // Set by the creator; not read by the store.
    platform::Value mRestoredData;

    // Keeps the status-bar orientation; makes the screen and the window on the main loop.
    MTXStoreController();
    ~MTXStoreController();
    MTXStoreController(MTXStoreController const&) = delete;
    MTXStoreController& operator=(MTXStoreController const&) = delete;

    MTXStoreController* Enter();
    void startAnimation();
    void Run();
    bool isTicking() const { return m_timer != 0; }
    void loadJSONFiles();
    // The per-language table under the key of a UTF-16 JSON file; none when missing.
    std::optional<platform::Value> getFileContents(std::string const& path,
                                                   std::string_view keyName) const;
    std::optional<std::string> getString(std::string_view key) const;
    std::optional<std::string> getImageName(std::string_view key) const;
    std::string const& getHelpText() const { return helpText; }
    void startLoading(int state);
    void stopLoading();
    void showError(int code, bool reload);
    void enterForeground();
    void enterBackground();
    // The device's store calls these; nothing is needed here.
    void pauseApp() {}
    void resumeApp() {}
    void showDictItems(platform::Value const& /*items*/) {}

private:
    void stopTimer();

    platform::RunLoop::TimerId m_timer = 0;
};

// The open store and its state; none while no store is open.
extern std::shared_ptr<MTXStoreController> m_controller;
extern std::shared_ptr<MTXStoreInfo> mtxStoreInfo;

void MTXStore_Pause();
void MTXStore_Resume();
void MTXStore_EnterForeground();
void MTXStore_EnterBackground();
void MTXStore_StartLoading(int state);
void MTXStore_StopLoading();
void MTXStore_ShowError(int code, bool reloadList);
// Game event 14 with {"itemSellId": the sell id}; works without a store.
void MTXStore_UnlockItem(int sellId);
// Saves the item status and drops the store's references.
void MTXStore_ExitStore();
// MTXStore_ExitStore, then game event 34.
void MTXStore_ExitFromStore();
// The member of a zip archive in memory (name matched without regard to case), or none.
std::optional<std::vector<uint8_t>> GetUnzipData(std::span<uint8_t const> archive,
                                                 std::string_view name);
