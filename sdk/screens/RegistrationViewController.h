// The account flow's sign-up form: the player picks a user name (proposed from the address and
// checked live with the servers, with their suggestions), a password typed twice, an age, the
// terms box and the marketing opt-in box; the servers may add optional rows (real name, phone,
// gender), and the rows below re-stack when a status text grows. Every rule is checked here
// before the registration request goes; the request, its answers and the legal documents'
// arrival live in RegistrationViewControllerServer.cpp. Passwords stay in their secure fields
// and in the one request that carries them. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebView.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/screens/HTMLDocumentViewController.h"
#include "sdk/screens/RegistrationProtocols.h"
#include "sdk/screens/TESSEL_AutoSizeLabel.h"
#include "sdk/screens/UnderlinedLabel.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// What the form asks of the SDK core, the account module, the data cache, the device and the
// root; a test gives its own to answer with fixed values (a date, a country, a UI mode).
struct RegistrationFormCalls {
    // Account requests, answered by the flow's events; each returns the request id.
    std::function<int(std::string const& name)> isUsernameAvailable;
    std::function<int(std::string const& documentType)> getDocument;
    std::function<int()> getIPLocation;
    std::function<int(std::string const& screenTypes)> getOptionalRegistrationFields;
    std::function<int(platform::Value const& registration)> registerTesselUser;
    std::function<int(IdentityUserProfile const& profile)> changeUserProfile;
    // The new account's privacy: the audience value, answered to the social data manager.
    std::function<int(int audience)> setProfilePrivacy;
    std::function<int(int audience)> changeEmailVisibility;
    // Usage tracking, dated now.
    std::function<void(int eventId, int keyType1, std::string const& value1, int keyType2,
                       std::string const& value2)>
        logQKServer;
    // The data cache's registration country; nothing when it has none.
    std::function<std::optional<std::string>()> registrationCountry;
    // The system's preferred languages, most preferred first.
    std::function<std::vector<std::string>()> preferredLanguages;
    // Today's date on the device's calendar, for the birth date an age gives.
    std::function<std::chrono::year_month_day()> today;
    // The device: a tablet, and the interface in landscape.
    std::function<bool()> isTablet;
    std::function<bool()> isLandscape;
    // Root pieces the flow's protocol does not carry: the navigation bar's height and the
    // background's resize for the wanted height (tablet layout); the root may be null.
    std::function<float(TESSEL_RegistrationDelegate* root)> navBarHeight;
    std::function<void(TESSEL_RegistrationDelegate* root, float wantedHeight)> resizeBGImage;

    // The SDK's own, for the account screens' client.
    static RegistrationFormCalls sdk();
};

class RegistrationViewController : public RegistrationScreenController,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::WebViewDelegate,
                                   public TESSEL_AutoSizeLabelDelegate {
public:
    static std::string getNibName() { return "RegistrationViewController"; }
    static constexpr float WIDTH = 320;
    // Status texts of a user name, password or confirmation that fails a rule.
    static constexpr char OK_PICTURE[] = "confirm_verify.png";
    static constexpr char ERROR_PICTURE[] = "error.png";
    // The user-name states of mUsernameAvailable.
    static constexpr int USERNAME_NOT_CHECKED = 0;
    static constexpr int USERNAME_NOT_AVAILABLE = 1;
    static constexpr int USERNAME_AVAILABLE = 2;
    // The kinds of the servers' optional rows.
    static constexpr int OPTIONAL_REAL_NAME = 1;
    static constexpr int OPTIONAL_PHONE = 2;
    static constexpr int OPTIONAL_GENDER = 3;
    // Tracking: the local refusals and the optional rows' filling.
    static constexpr int TRACK_FORM_ERROR = 80036;
    static constexpr int TRACK_OPTIONAL_FIELD = 80035;
    static constexpr int TRACK_OPTIONAL_FIELD_KIND = 24;

    explicit RegistrationViewController(RegistrationFormCalls calls = RegistrationFormCalls::sdk());
    ~RegistrationViewController() override;

    // ---- Outlets (filled from the layout unless created for an optional row)
    std::shared_ptr<platform::ui::Label> m_lblPageTitle;
    std::shared_ptr<platform::ui::Label> m_lblEmail;
    std::shared_ptr<platform::ui::Label> m_lblEmailId;
    std::shared_ptr<platform::ui::Label> m_lblUsername;
    std::shared_ptr<platform::ui::Label> m_lblRealname;       // created
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblRealnameInfo;  // created
    std::shared_ptr<platform::ui::Label> m_lblHome;
    std::shared_ptr<platform::ui::Label> m_lblMobile;
    std::shared_ptr<platform::ui::Label> m_lblGender;  // created
    std::shared_ptr<platform::ui::Label> m_lblMale;    // created
    std::shared_ptr<platform::ui::Label> m_lblFemale;  // created
    std::shared_ptr<platform::ui::Label> m_lblPassword;
    std::shared_ptr<platform::ui::Label> m_lblConfirm;
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblQKUpdates;
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblPasswordInfo;
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblConfirmError;
    std::shared_ptr<platform::ui::Label> m_lblMobileMsg;
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblOptionalMsg;  // created
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblUsernameOk;
    std::shared_ptr<platform::ui::Label> m_lblBirthDate;
    std::shared_ptr<platform::ui::Label> m_lblAllowText;
    std::shared_ptr<platform::ui::Label> m_lblInfoMessageBottom;
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblPhoneInfo;   // created
    std::shared_ptr<TESSEL_AutoSizeLabel> m_lblGenderInfo;  // created
    std::shared_ptr<platform::ui::Label> m_lblPhoneNumber;  // created
    // The age in years (the field keeps its historical name).
    std::shared_ptr<platform::ui::TextField> m_txfDateofBirth;
    std::shared_ptr<platform::ui::TextField> m_txfUsername;
    std::shared_ptr<platform::ui::TextField> m_txfPassword;
    std::shared_ptr<platform::ui::TextField> m_txfPasswordVerify;
    std::shared_ptr<platform::ui::TextField> m_txfRealname;     // created
    std::shared_ptr<platform::ui::TextField> m_txfPhoneNumber;  // created
    std::shared_ptr<platform::ui::TextField> m_txfGender;
    std::shared_ptr<platform::ui::TextField> m_txfHome;
    std::shared_ptr<platform::ui::TextField> m_txfMobile;
    std::shared_ptr<platform::ui::ImageView> m_imvUsernameOk;
    std::shared_ptr<platform::ui::ImageView> m_imvPasswordOk;
    std::shared_ptr<platform::ui::ImageView> m_imvConfirmOk;
    std::shared_ptr<platform::ui::Button> m_BtnGenderMale;    // created
    std::shared_ptr<platform::ui::Button> m_BtnGenderFemale;  // created
    std::shared_ptr<platform::ui::Button> m_BtnTOS;
    std::shared_ptr<platform::ui::Button> m_BtnOptIn;
    std::shared_ptr<platform::ui::Button> m_BtnSubmit;
    std::shared_ptr<platform::ui::Button> m_BtnSignUp;
    std::shared_ptr<platform::ui::Button> m_BtnBack;
    std::shared_ptr<platform::ui::Button> m_BtnCancel;
    std::shared_ptr<UnderlinedLabel> m_LblCancel;
    std::shared_ptr<platform::ui::Button> m_BtnBirthDate;
    std::shared_ptr<platform::ui::View> m_BackView;
    std::shared_ptr<platform::ui::Button> m_btnHideKeyboard;
    std::shared_ptr<platform::ui::ImageView> m_imageBkg;
    std::shared_ptr<platform::ui::ImageView> m_imageBkgBottom;
    std::shared_ptr<platform::ui::ScrollView> m_ScrollView;
    std::shared_ptr<platform::ui::WebView> m_TOSWebView;

    // ---- The user name's live check
    int m_MostRecentIsUsernameAvailableRequestId = -1;
    std::optional<std::string> m_UsernameTypedIn;
    // None when no check runs.
    std::optional<std::string> m_UsernameBeingChecked;
    std::set<std::string> m_UsernameSuggestions;

    // ---- Legal documents and the terms' version
    std::optional<std::string> m_TOSText;
    std::optional<std::string> m_PrivacyText;
    std::optional<std::string> m_LicenseText;
    std::string m_PreferredLanguage = "en";
    // -1 once the silent fetch started at load is answered.
    int m_TOSSilentGetRequestId = -1;
    std::optional<std::string> m_TOSLanguage;
    std::optional<std::string> m_TOSCountry;
    std::optional<std::string> m_TOSVersion;
    // The optional values kept at submit, for the profile sent after registration.
    std::optional<std::string> m_RealName;
    std::optional<std::string> m_PhoneNumber;
    std::shared_ptr<HTMLDocumentViewController> webViewController;

    // ---- Boxes and optional rows
    bool tosOn = false;
    bool genderMale = false;
    bool genderFemale = false;
    bool optInOn = false;
    bool hasOptionalFields = false;
    std::shared_ptr<platform::Bitmap const> formSelected;
    std::shared_ptr<platform::Bitmap const> formDeselected;
    std::shared_ptr<platform::Bitmap const> checkBox;
    std::shared_ptr<platform::Bitmap const> checkedBox;
    std::vector<OptionalRegistrationField> mOptionalFields;
    // Guards of the mutual password checks.
    bool mVerifiedPwd = false;
    bool mVerifiedPwdConfirm = false;

    // ---- Row geometry measured at load
    float mTextFieldHeight = 0;
    float mTextFieldSpacing = 2;
    int mOptionalFieldsCount = 0;
    platform::ui::Size mOriginalInfoSize;
    float mLastLabelOffset = 0;
    float mCancelButtonOffset = 0;
    float mUpdatesBtnOffset = 0;
    float mUpdatesOffset = 0;
    float mTosBtnOffset = 0;
    float mTosOffset = 0;
    // How far the user-name status text reaches below its one row.
    float mOptionalExtraSpacing = 0;
    bool mUsernameEditedByUser = false;
    int mUsernameAvailable = USERNAME_NOT_CHECKED;
    bool mOptInHasBeenClicked = false;
    // The servers' text for the opt-in line, when they sent one.
    std::optional<std::string> m_QKUpdatesText;

    // ---- Keyboard
    platform::ui::Point mPrevContentOffset;
    platform::ui::Point mPrevKeyboardContentOffset;
    platform::ui::Rect mOriginalScrollViewFrame;
    float mKeyboardScrollViewOffset = 0;
    bool mAddedKeyboardScrollViewOffset = false;
    // Not owned: the field being edited, or null.
    platform::ui::TextField* mCurrentEditingTextField = nullptr;
    platform::ui::Size mKeyboardSize;

    // ---- RegistrationProtocol
    void setParameters(platform::Value const& parameters) override;
    void viewWillAppear(bool animated) override;
    void orientationChanged() override;
    // The form's own events (name checks, optional rows, the IP location); the rest goes to
    // handleServerFlowEvent.
    void handleEventCallBackWithEvent(int event, int requestId,
                                      platform::Value const& data) override;

    // ---- Layout actions
    void actionSignIn();
    void actionBack();
    void actionCancel();
    void backTouchDown();
    void hideKeyboard();
    void didStartKeyboard();
    void actionUsernameEditDidFinish();
    void actionPasswordEditDidBegin();
    void actionPasswordEditDidFinish();
    void actionPasswordConfirmEditDidFinish();
    void tosClicked();
    void optInClicked();
    void genderClicked();
    void genderMaleClicked();
    void genderFemaleClicked();
    void actionTOS();
    void actionPrivacy();
    void actionLicense();

    // ---- TextFieldDelegate
    bool shouldChangeCharacters(platform::ui::TextField& field, size_t location, size_t length,
                                std::string const& replacement) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void textFieldDidEndEditingOnExitKeyboard(platform::ui::TextField& field);

    // ---- WebViewDelegate: the terms line's links open the documents instead of loading.
    bool shouldStartLoad(platform::ui::WebView& view, std::string const& url,
                         int navigationType) override;

    // ---- TESSEL_AutoSizeLabelDelegate: a status text grew or shrank, rows re-stack.
    void autoLabelChangedSize(TESSEL_AutoSizeLabel* label) override;

    // ---- The user name
    void callIsUsernameAvailable(std::string const& name);
    std::string makeLocalValidUsernameSuggestion(std::string const& name) const;
    static std::string filterStringToValidCharacters(std::string const& text);
    bool isUsernameInSuggestions(std::string const& name) const;
    void usernameIsAvailable();
    void usernameIsNotAvailable(std::vector<std::string> const& suggestions);

    // ---- Boxes, optional rows and the rows' stacking
    void applyDefaultOptInCountry(std::string const& countryCode);
    void addOptionalFields(std::vector<OptionalRegistrationField> const& fields);
    void placeOptionalFields();
    void moveDownRemainingFields(platform::ui::View& anchor);
    // A legal document over the form.
    void displayHTMLModalView(std::string const& html);

    // ---- Keyboard
    void keyboardWillShow(platform::Value const& userInfo);
    void keyboardDidHide();
    float keyboardOffsetSize() const;

    static bool IsInDefaultOptInCountry(std::string const& countryCode);
    // Trims white space at both ends; the first name is the text before the first space, the
    // last name the rest. False for an empty name.
    static bool SplitRealName(std::string const& name, std::string& first, std::string& last);
    // "yyyy-MM-dd" of the birth date an age in years gives on the day; nothing when the date
    // cannot be formed.
    static std::optional<std::string> birthDateForAge(int years, std::chrono::year_month_day today);

    // ---- The server flow (RegistrationViewControllerServer.cpp)
    // Sends the registration for the birth date and shows the loading popup.
    void sendRegistration(std::string const& birthDate);
    // Documents (198, 197), registration (248, 247) and the profile update (243, 244); false
    // for any other event.
    bool handleServerFlowEvent(int event, int requestId, platform::Value const& data);
    void handleRegisterTesselUserError(platform::Value const& data);
    std::string getRegisterTesselUserErrorString(platform::Value const& data) const;
    void setDefaultPrivacy();

    // ---- LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    RegistrationFormCalls const& calls() const { return m_calls; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // The status text and picture of a field's check; red for an error.
    void showStatus(TESSEL_AutoSizeLabel& label, platform::ui::ImageView& image,
                    std::optional<int> errorKey);
    void showBox(platform::ui::Button& box, bool on);
    void showOptInText();
    void startKeyboardObserving();
    void stopKeyboardObserving();
    void addKeyboardAllowance();
    void removeKeyboardAllowance();
    void scrollFieldAboveKeyboard(platform::ui::TextField& field);
    // Logs a local refusal's tracking reason, with the flow's UI source.
    void trackFormError(std::string const& reason);

    RegistrationFormCalls m_calls;
    bool m_observingKeyboard = false;
};
