/*
 * Builds reply bodies for the account module by state number and plays a body into the module,
 * counting the events that come back. The seeds are XML, joined from a shared prologue and avatar
 * record, or JSON objects. Feeding tells the two apart by parsing, not by state, so a body can be
 * altered or paired with another state. It takes over the module's event callback for the length
 * of the call.
 */
#include "support/AccountReplies.h"

#include "platform/foundation/Json.h"

namespace testsupport {

namespace {

constexpr char PROLOGUE[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// States 37 and 38 share this record; its link element packs three addresses into one text,
// separated by semicolons.
constexpr char AVATAR[] =
    "<avatar><avatarId>31</avatarId><orderNumber>2</orderNumber>"
    "<link>https://a/s.png;https://a/m.png;https://a/l.png</link><isRecent>true</isRecent>"
    "<statusName>live</statusName><statusId>1</statusId><typeName>stock</typeName>"
    "<typeId>3</typeId><galleryName>Default</galleryName><galleryId>5</galleryId></avatar>";

}  // namespace

std::vector<int> const& accountModuleStates() {
    static std::vector<int> const states = {1,  2,  3,  5,  6,  8,  9,  10, 15, 17, 18, 22, 23,
                                            24, 25, 26, 27, 28, 30, 31, 33, 34, 35, 36, 37, 38,
                                            39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
    return states;
}

std::string accountReplySeed(int state) {
    // Starting from a std::string makes each + below join text; two char arrays cannot be added.
    std::string const xml = PROLOGUE;
    switch (state) {
        case 27:
            return xml +
                   "<invitations><invitation><inviter><userId>11</userId></inviter>"
                   "<comment>hi</comment></invitation></invitations>";
        case 28:
            return xml + "<r><users><user><userId>11</userId></user></users></r>";
        case 36:
            return xml +
                   "<r><gallerys><gallery><galleryId>5</galleryId><galleryName>Default"
                   "</galleryName><galleryText>All</galleryText><statusName>live</statusName>"
                   "<statusId>1</statusId><lastUpdateTime>Tue Mar 5 14:02:11 UTC 2013"
                   "</lastUpdateTime></gallery></gallerys></r>";
        case 37:
            return xml + "<r><avatars>" + AVATAR + "</avatars></r>";
        case 38:
            return xml + "<r><users><user><userId>11</userId>" + AVATAR + "</user></users></r>";
        case 45:
        case 46:
            return xml + "<r><result>1</result></r>";
        case 49:
            return xml +
                   "<r><user><userId>11</userId></user><user><userId>12</userId></user>"
                   "<error code=\"-21003\">no</error></r>";
        case 23:
        case 24:
        case 25:
        case 26:
        case 30:
        case 31:
        case 47:
            return xml + "<response><error code=\"22011\">blocked</error></response>";
        case 40:
            return R"({"resultCode":0,"showEmail":"EVERYONE","discoverableEmail":"NO_ONE"})";
        // Takes the states without a case, such as 1, 2 and 3, and also numbers outside
        // accountModuleStates().
        default:
            return R"({"resultCode":-20020,"error":"0","user":{"quarryId":"11"},"message":"m"})";
    }
}

int feedAccountReply(QKMTX_TESSELModule& module, int state, std::string const& body) {
    int sent = 0;
    module.SetEventCallback([&sent](int, int, platform::Value const&, bool) { ++sent; });
    std::optional<platform::Value> const parsed = platform::parseJson(body);
    // Parsing alone is not enough: the body [1] is valid JSON but no dictionary, so it is wrapped
    // like the XML seeds.
    if (parsed && parsed->asDictionary()) {
        module.OnNetworkDone(1, state, *parsed);
    } else {
        platform::Value wrapped = platform::Value::dictionary();
        wrapped.set("data", body);
        wrapped.set("dataSize", static_cast<int64_t>(body.size()));
        module.OnNetworkDone(1, state, wrapped);
    }
    // The callback holds a reference to the local sent, so it must be gone before the return; a
    // later event would write to a dead variable.
    module.SetEventCallback(nullptr);
    return sent;
}

}  // namespace testsupport
