/*
 * Holds a fixed table that pairs request types with sample reply texts, and the routine that
 * pushes one text through the core's reply handler. A caller takes a row, feeds its text or a
 * changed form of it with the row's type, and can repeat this on the same started SDK. Each feed
 * ends by emptying the queues and lists that would otherwise grow from call to call.
 */
#include "support/SdkReplies.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreUserInfo.h"

#include <vector>

namespace testsupport {

namespace {

// Replies as the servers write them, each reaching the readers of the types it is given to.
constexpr char TRACKING[] =
    R"({"resultCode":0,"appDisabled":1,"eventsDisabled":[30001,"30002"],"countryCode":"DE"})";
// One body serves several types, so it carries the keys of all of them side by side. The adjacent
// literals join into one JSON text, so a comma between two pieces must stand inside a literal.
constexpr char USER[] =
    R"({"resultCode":0,"hwId":7001,"PRXId":1,"sellId":4101,"productId":4102,)"
    R"("bundleId":"b","uid":"a& b","byPass":false,"isAnon":true,"encryptedToken":"t",)"
    R"("userId":"5","enabled":true,"authSrc":["fb"],"displayName":"R","appUpgrade":2,)"
    R"("serverData":[{"key":"meridian.m2u","value":"https://m2u.example"}],)"
    R"("pollIntervals":[{"key":"badgePollInterval","value":60}],"userMessage":"hi"})";
// The sellIds list mixes a number with a numeric text, so readers meet both forms in one reply.
constexpr char STORE[] =
    R"({"resultCode":0,"productData":[{"sellId":5,"title":"T","desc":"d","ver":"1.0","size":3,)"
    R"("free":true,"consumable":false,"released":1,"binaryPack":"p","categoryId":2}],)"
    R"("gameCategoryData":[{"categoryId":2,"title":"C"}],"sellIds":[5,"6"],"purchased":true,)"
    R"("fileURL":"http://x.test/f.zip","infoData":{"sellId":5},"granted":[5],"sellIdFree":1})";
constexpr char MESSAGE[] =
    R"({"resultCode":0,"messageId":7,"title":"T","message":"M","url":"http://x/"})";
constexpr char BANNER[] =
    R"({"resultCode":0,"bannerId":1,"title":"B","image":"iVBORw0KGgo=","type":1})";
constexpr char TICKERS[] =
    R"({"resultCode":0,"tickers":[{"tickerId":1,"message":"a","type":"2"}]})";
constexpr char BANNERS[] = R"({"resultCode":0,"banners":[{"bannerId":2,"image":"AAAA"}]})";
constexpr char LOGO[] =
    R"({"resultCode":0,"logoMessages":[{"messageId":1,"messageType":"a","body":"b"}]})";
constexpr char REGISTRATION[] =
    R"({"resultCode":0,"registrationMessages":[{"messageId":4,"type":13}]})";
constexpr char FIELDS[] =
    R"({"resultCode":0,"optionalRegistrationFields":[{"fieldId":1,"label":"L"}]})";
constexpr char TEMPLATE[] = R"({"resultCode":0,"message":"Hello"})";
constexpr char FEED[] =
    R"({"resultCode":0,"newsFeed":[{"newsFeedId":1,"owner":5,"createdDate":1700000000,)"
    R"("actionLinks":[{"actionId":1,"action":"goto","link":"l"}],"challengeable":true}]})";
// An integer, a numeric text and a fraction, so that one list takes an id reader through three
// kinds of value.
constexpr char UIDS[] = R"({"resultCode":0,"uids":[1,"2",3.5]})";
constexpr char PROFILE[] = R"({"resultCode":0,"uid":7,"gender":"FEMALE","displayNameSwitch":"1"})";
constexpr char GAMES[] =
    R"({"resultCode":0,"games":[{"vendSellId":1,"prxIconURL":"u","challengeable":1}]})";
// Here games is an object keyed by an id, while in GAMES it is a list of records; the two are not
// interchangeable.
constexpr char OWNED[] = R"({"resultCode":0,"games":{"5":[1,2]}})";
constexpr char PRIVACY[] =
    R"({"resultCode":0,"qkmUserId":"5","feedPrivacyData":[{"categoryLabel":"a","status":1}]})";
constexpr char ENTITLEMENTS[] =
    R"({"resultCode":0,"entitlements":[{"entitlementId":"e","useCount":9,)"
    R"("grantDate":"2026-01-02T03:04Z","managedLifecycle":true}]})";
// The other JSON samples have resultCode 0; this one is negative and carries error fields, which
// leads types 16 and 48 into the handling of a refusal.
constexpr char REFUSED[] = R"({"resultCode":-10001,"errorType":"T","errorReason":"R"})";
constexpr char LOOKED_UP[] = "<Resources><URI>/users/1001</URI></Resources>";
constexpr char TOKEN[] =
    "<Token><sessionKey>abc</sessionKey><expirationDate>1:2:03:04</expirationDate></Token>";
// The stringValue is percent-encoded: a%20b stands for "a b".
constexpr char STATS[] =
    "<Resources><Stat><userId>1</userId><value>5</value><rank>1</rank>"
    "<stringValue>a%20b</stringValue></Stat></Resources>";
constexpr char USER_LIST[] =
    "<UserList><User><pylonUserId>1</pylonUserId><applicationUserId>5</applicationUserId>"
    "<application>meridian</application></User></UserList>";
constexpr char ACHIEVEMENT_TYPES[] =
    "<AchievementTypes><AchievementType><achievementTypeId>1</achievementTypeId>"
    "</AchievementType></AchievementTypes>";
constexpr char ACHIEVEMENTS[] =
    "<Achievements><Achievement><achievementTypeId>1</achievementTypeId><count>2</count>"
    "</Achievement></Achievements>";
// The data sits in attributes of a single empty element, unlike the other XML samples, which keep
// it in child elements.
constexpr char XML_ERROR[] =
    "<error code=\"401\" type=\"T\" field=\"F\" reason=\"R\" severity=\"S\"/>";
constexpr char LOCATION[] = "<IPLocation><country>DE</country></IPLocation>";

// Rows are in rising order of type, but the numbers have gaps, so a row's position is not its
// type: row 0 is type 1 and row 1 is type 3. Whoever picks by position, as the fuzz entry's first
// byte does, gets another type for old inputs once a row is inserted before the end.
constexpr SdkReply REPLIES[] = {
    {1, TRACKING},      {3, USER},
    {4, USER},          {5, USER},
    {6, USER},          {8, USER},
    {10, TRACKING},     {11, USER},
    {12, TRACKING},     {13, STORE},
    {14, FEED},         {15, FEED},
    {16, REFUSED},      {17, FEED},
    {18, REGISTRATION}, {19, FIELDS},
    {20, LOGO},         {21, STORE},
    {22, BANNER},       {23, TICKERS},
    {24, MESSAGE},      {25, USER},
    {26, STORE},        {27, STORE},
    {28, STORE},        {29, STORE},
    {30, STORE},        {31, STORE},
    {32, STORE},        {33, STORE},
    {34, USER},         {35, STORE},
    {36, BANNERS},      {37, STORE},
    {38, STORE},        {40, UIDS},
    {41, PROFILE},      {42, PROFILE},
    {43, FEED},         {44, OWNED},
    {45, OWNED},        {46, GAMES},
    {47, GAMES},        {48, REFUSED},
    {49, PRIVACY},      {50, PRIVACY},
    {51, REGISTRATION}, {54, LOOKED_UP},
    {55, XML_ERROR},    {56, USER_LIST},
    {57, TOKEN},        {58, STATS},
    {59, STATS},        {60, USER_LIST},
    {61, XML_ERROR},    {65, ACHIEVEMENTS},
    {66, XML_ERROR},    {67, ACHIEVEMENT_TYPES},
    {68, TEMPLATE},     {69, STATS},
    {70, USER_LIST},    {72, USER},
    {73, LOCATION},     {74, TRACKING},
    {75, TEMPLATE},     {76, TEMPLATE},
    {77, ENTITLEMENTS}, {78, ENTITLEMENTS},
};

}  // namespace

// The span views a constant table of string literals, so it and the seeds stay valid for the whole
// run.
std::span<SdkReply const> sdkReplies() {
    return REPLIES;
}

void feedSdkReply(SdkStartup& sdk, int type, std::string const& text) {
    // The sends a reply queues are dropped before and after what it handed to the run loop runs,
    // so that nothing reaches the fakes.
    auto dropQueued = [] {
        // The global is read at each call, because the reply or the loop's work may have cleared
        // the controller.
        if (mtxController)
            mtxController->requestsQ.clear();
    };
    // The type goes in as the state, with a fixed request id of 40, module id and state 0 and no
    // item identifier, so only type and text vary between calls.
    NetworkHandler_CallBack(type, text, 40, 0, 0, "");
    dropQueued();
    // The clock is not moved, so only work that is already due runs; timers set for later stay
    // pending.
    sdk.loop.runPending();
    dropQueued();
    if (mtxUserInfo)
        mtxUserInfo->m_Messages.clear();
    sdk.recorder.events.clear();
    sdk.tracking.inserted.clear();
}

}  // namespace testsupport
