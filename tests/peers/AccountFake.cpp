/*
 * Answers, for tests, the HTTP requests of three account servers out of one shared state: the user
 * server speaks JSON and is mounted on the BackendFake, while the friends and avatar servers speak
 * XML and listen on their own ports. A table pairs each method and path with a Store handler, and
 * the constructor routes the rows to the three servers. A handler takes the Store's lock, works
 * out who is calling from a token, changes or reads the maps and builds the reply. Tests reach the
 * same helpers through AccountFake's methods, which lock too. The start call must succeed before
 * picture links carry the avatar server's address, and saveState and loadState carry the lasting
 * part of the state across runs.
 */
#include "peers/AccountFake.h"

#include "content/PlistWriter.h"
#include "content/PngWriter.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <variant>

namespace peers {

namespace {

using testsupport::PeerReply;
using testsupport::PeerRequest;
using Json = nlohmann::json;

constexpr char JSON_TYPE[] = "application/json";
constexpr char XML_TYPE[] = "application/xml";
constexpr char XML_PROLOGUE[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr char PICTURE_PATH[] = "/avatar/picture/";
// How many users searchUser puts on one page.
constexpr size_t SEARCH_PAGE = 10;
// How many encrypted tokens of one account stay good at once; making a fifth drops the oldest.
constexpr size_t KEPT_TOKENS = 4;
// Side lengths of the small, medium and large pictures.
constexpr uint32_t PICTURE_SIDES[] = {32, 64, 128};
// Names the user-name check calls profane.
constexpr char const* PROFANE[] = {"darn", "heck"};

// Writes two digits a byte, high half first, so the byte 0x0a becomes "0a" and the text is twice
// as long as the input.
std::string hexOf(unsigned char const* bytes, size_t count) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 0xF];
    }
    return text;
}

// The count is in bytes, not characters: randomHex(8) gives 16 digits.
std::string randomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    RAND_bytes(raw.data(), static_cast<int>(raw.size()));
    return hexOf(raw.data(), raw.size());
}

// SHA-256 yields 32 bytes, so the result has 64 lower-case digits. Salted passwords and encrypted
// tokens are both kept in this form, and saved digests stop matching if it changes.
std::string sha256Hex(std::string const& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return hexOf(digest, length);
}

std::string lower(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads a decimal id strictly: the whole text must be digits that fit 64 bits. Empty text, a sign,
// a space, trailing characters or an overflow all give 0, so "12" is 12 and "12x" is 0. Callers
// lean on 0 being the id of no account.
uint64_t idOf(std::string const& text) {
    uint64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// A JSON value as the peer reads ids and texts: strings as they are, numbers in decimal.
std::string textOf(Json const& value) {
    // Text comes back unquoted, where dump would add quotes and escapes.
    if (value.is_string())
        return value.get<std::string>();
    // The unsigned test comes first because is_number_integer is true for unsigned numbers as
    // well; read as int64_t, an id above that type's range would come out wrong.
    if (value.is_number_unsigned())
        return std::to_string(value.get<uint64_t>());
    if (value.is_number_integer())
        return std::to_string(value.get<int64_t>());
    // Null, booleans, fractions, arrays and objects all read as empty text, which callers treat
    // like a missing field.
    return {};
}

// The checks before the index matter: a body that failed to parse is not an object, handlers
// without a body pass null, and indexing a const object by a key it lacks is undefined. All these
// cases give empty text.
std::string field(Json const& object, char const* key) {
    return object.is_object() && object.contains(key) ? textOf(object[key]) : std::string();
}

// A missing key or a value that is no array gives an empty list. An item that is neither text nor
// a whole number stays in the list as empty text, which the lookups then match to no account.
std::vector<std::string> listField(Json const& object, char const* key) {
    std::vector<std::string> items;
    if (object.is_object() && object.contains(key) && object[key].is_array()) {
        for (Json const& item : object[key])
            items.push_back(textOf(item));
    }
    return items;
}

// Takes a JSON boolean or the text "true" in any case. Everything else is false, the number 1
// included, since it reads as the text "1".
bool flag(Json const& object, char const* key) {
    if (!object.is_object() || !object.contains(key))
        return false;
    Json const& value = object[key];
    return value.is_boolean() ? value.get<bool>() : lower(textOf(value)) == "true";
}

// Empty pieces are dropped, so "a;;b;" split at ';' gives just "a" and "b", and an empty text
// gives no items.
std::vector<std::string> split(std::string const& text, char separator) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        // After the last separator find returns npos, which the minimum turns into the end of the
        // text. The last piece is then cut normally, and start moves past the size, which ends the
        // loop.
        size_t const end = std::min(text.find(separator, start), text.size());
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// The HTTP status is 200 for refusals too: on the user server success or failure lies in
// "resultCode", where 0 means success.
PeerReply json(Json const& body) {
    return PeerReply{200, JSON_TYPE, body.dump(), {}};
}

PeerReply ok() {
    return json({{"resultCode", 0}});
}

// The account layer shows "message" as the error's reason.
PeerReply refuse(int code, std::string const& message) {
    return json({{"resultCode", code}, {"message", message}});
}

// Escapes the text but not the name. Nested markup must therefore be joined around the call, as
// avatarElement does; passed in as text, its angle brackets would be escaped.
std::string element(std::string_view name, std::string_view text) {
    std::string const tag(name);
    return "<" + tag + ">" + content::xmlEscaped(text) + "</" + tag + ">";
}

// Adds the XML declaration once, so the pieces handlers pass in must come without it.
PeerReply xml(std::string const& body) {
    return PeerReply{200, XML_TYPE, XML_PROLOGUE + body, {}};
}

// Has the signature of an error reply hook, so the XML servers can use it for errors they raise
// themselves. Those then look the same as the refusals the handlers send through xmlRefuse.
PeerReply xmlRefusal(testsupport::PeerError const& error) {
    return xml("<error code=\"" + std::to_string(error.code) + "\" type=\"" +
               content::xmlEscaped(error.type) + "\" field=\"" + content::xmlEscaped(error.field) +
               "\"/>");
}

PeerReply xmlRefuse(int code, char const* type, char const* field = "") {
    return xmlRefusal(testsupport::PeerError{code, type, field});
}

// "Wed Dec 16 08:57:34 UTC 2026", the way the avatar server dates a gallery.
std::string galleryTime() {
    std::time_t const now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char head[16];
    char tail[32];
    // The day is written apart from the rest because strftime's %d would pad it with a zero and %e
    // with a space. The fifth of a month comes out as "5".
    std::strftime(head, sizeof head, "%a %b", &utc);
    std::strftime(tail, sizeof tail, "%H:%M:%S UTC %Y", &utc);
    return std::string(head) + " " + std::to_string(utc.tm_mday) + " " + tail;
}

// An avatar's picture: a disc of the avatar's own colour with a lighter ring.
std::vector<uint8_t> drawAvatar(int avatarId, uint32_t side) {
    // Stepping by 47 degrees sets neighbouring avatars well apart, and as 47 and 360 share no
    // factor a hue comes back after 360 ids. Avatar 101 gives 4747, which leaves 67 degrees.
    float const hue = static_cast<float>((avatarId * 47) % 360);
    // One colour channel as a wave over the six 60-degree sectors: it rises during the first,
    // stays full for two, falls during the fourth and is zero for the last two. The shifts set
    // red, green and blue a third of the circle apart. At hue 0 red sits at 2 and is full, green
    // at 0 and blue at 4 are zero, so the colour is 240, 60, 60.
    auto channel = [hue](float shift) {
        float const x = std::fmod(hue / 60.0f + shift, 6.0f);
        float const value = x < 1 ? x : x < 3 ? 1 : x < 4 ? 4 - x : 0;
        return static_cast<uint8_t>(60 + 180 * value);
    };
    uint8_t const colour[3] = {channel(2), channel(0), channel(4)};
    // Every pixel starts fully transparent, so those outside the disc can simply be skipped.
    std::vector<uint8_t> rgba(side * side * 4, 0);
    float const centre = static_cast<float>(side) / 2.0f;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            float const dx = static_cast<float>(x) + 0.5f - centre;
            float const dy = static_cast<float>(y) + 0.5f - centre;
            // The distance runs from the pixel's middle, hence the half added above, and is
            // divided by half the side. The disc's edge is thus at 1 and the ring at 0.85 for
            // every picture size.
            float const r = std::sqrt(dx * dx + dy * dy) / centre;
            if (r > 1.0f)
                continue;
            uint8_t* const pixel = &rgba[(y * side + x) * 4];
            bool const ring = r > 0.85f;
            // In the ring a channel keeps a third of its distance from white: 60 becomes 255 - 195
            // / 3 = 190, and 240 becomes 250.
            for (int c = 0; c < 3; ++c)
                pixel[c] = ring ? static_cast<uint8_t>(255 - (255 - colour[c]) / 3) : colour[c];
            pixel[3] = 255;
        }
    }
    return content::writePng(side, side, rgba);
}

}  // namespace

// The shared state and the endpoints' handlers. The backend's rows hold it too, so it lives
// as long as the longer of the two.
struct AccountFake::Store {
    using Reply = PeerReply;
    using Request = PeerRequest;

    // What the server knows of one account. The id inside the account repeats the key under which
    // the accounts map holds the entry, and handlers use either.
    struct Entry {
        Account account;  // its password empty: only the digest below is kept
        std::string salt;
        std::string passwordDigest;
        std::string encryptedToken;  // in the clear only while this process gave it out
        // The encrypted tokens that still sign in, newest last: one made after a restart
        // leaves the devices' earlier ones good.
        std::vector<std::string> tokenDigests;
        std::string facebookOptin;  // empty until set: the peer then has nothing to say
        // A new account can be found by its exact address but doesn't show that address to others.
        // loadState falls back to the same defaults when a saved account lacks these fields.
        bool discoverableByEmail = true;
        bool showEmail = false;
        bool globalOptin = false;
        bool thirdPartyOptin = false;
        // Holds "Everyone" or "NoOne": setVisibility refuses other values and loadState turns them
        // into "Everyone". friendVisibility compares against the first.
        std::string privacy = "Everyone";
        // 0 means no avatar chosen. The ids addGallery hands out start at 101.
        int avatarId = 0;
    };
    // An invitation still waiting for an answer. Direction matters: two users may each have
    // invited the other, but addInvitation keeps at most one entry for a given sender and
    // receiver.
    struct Invitation {
        uint64_t from = 0;
        uint64_t to = 0;
        std::string comment;
    };
    struct Gallery {
        int id = 0;
        std::string name;
        std::string text;
        std::string updated;
    };
    struct Avatar {
        int id = 0;
        int galleryId = 0;
        // The place within the gallery, counted from 1.
        int order = 0;
    };
    // Who an auth token speaks for and until when, measured on the injected clock so that a test
    // can make tokens expire without waiting.
    struct Token {
        uint64_t account = 0;
        platform::TimePoint expires;
    };

    explicit Store(platform::Clock const& c) : clock(c) {}

    // Held by reference. The clock must outlive the Store, and as the backend's routes share the
    // Store, it must also outlive their last request.
    platform::Clock const& clock;
    // Handlers lock this once at their start, and the helpers below count on the caller holding
    // it. It isn't recursive, so a helper that locked it again would hang or worse.
    mutable std::mutex lock;
    std::map<uint64_t, Entry> accounts;
    // One entry stands for both sides of a friendship, so lookups, inserts and erases have to
    // build their key with the pair helper. A key with the higher id first would miss the entry.
    std::set<std::pair<uint64_t, uint64_t>> friendships;  // (lower id, higher id)
    // Kept in the order sent, which is the order retrieveInvitation lists them in.
    std::vector<Invitation> invitations;
    // Directed, unlike friendships: one user blocking another says nothing about the way back, so
    // these keys must not go through the pair helper.
    std::set<std::pair<uint64_t, uint64_t>> blocks;  // (who, blocked)
    std::map<int, Gallery> galleries;
    std::map<int, Avatar> avatars;
    std::vector<Report> reports;
    // The keys lack the "/authtoken/" prefix that clients see. This map isn't part of saveState,
    // so after a reload clients have to fetch a new auth token with their encrypted one.
    std::map<std::string, Token> authTokens;  // the bare token
    // Accounts that registerUser makes friends of every newcomer. The inviter below sends each
    // newcomer an invitation, 0 meaning that nobody does.
    std::vector<uint64_t> welcomeFriends;
    uint64_t welcomeInviter = 0;
    // Has to stay above every id in use; add and loadState push it up whenever they take in a
    // higher one.
    uint64_t nextAccountId = 9000001;
    int nextGalleryId = 1;
    int nextAvatarId = 101;
    Outbox mails;
    // Empty until start has run; links built before that would hold just the path.
    std::string avatarBase;  // the avatar server's address, for the pictures' links

    // --- Under the lock. ---

    Entry* find(uint64_t id) {
        // The pointer stays good while other accounts are added, because a std::map doesn't move
        // its elements. Handlers rely on this when they keep an entry across further calls.
        auto const found = accounts.find(id);
        return found == accounts.end() ? nullptr : &found->second;
    }
    // Searches by whichever text field the member pointer names. Empty text finds nobody; without
    // that check it would match the first account that has no backend or social id. The scan runs
    // in id order, so the lowest id wins if two accounts share a value.
    Entry* findBy(std::string const& value, std::string Account::*member, bool anyCase) {
        if (value.empty())
            return nullptr;
        for (auto& [id, entry] : accounts) {
            std::string const& known = entry.account.*member;
            if (anyCase ? lower(known) == lower(value) : known == value)
                return &entry;
        }
        return nullptr;
    }
    Entry* byEncryptedToken(std::string const& token) {
        if (token.empty())
            return nullptr;
        // Compares digests, not tokens, so a token given out before a restart is still recognised
        // once loadState has brought its digest back.
        std::string const digest = sha256Hex(token);
        for (auto& [id, entry] : accounts) {
            if (std::find(entry.tokenDigests.begin(), entry.tokenDigests.end(), digest) !=
                entry.tokenDigests.end())
                return &entry;
        }
        return nullptr;
    }
    uint64_t add(Account account) {
        // A wanted id is honoured when it is free; 0 or an id in use gets the next number instead,
        // so add doesn't overwrite an account. Callers must use the returned id.
        if (account.id == 0 || accounts.count(account.id))
            account.id = nextAccountId++;
        // Keeps the counter ahead of ids chosen by the caller: adding 9000050 makes the next new
        // account 9000051.
        nextAccountId = std::max(nextAccountId, account.id + 1);
        if (account.displayName.empty())
            account.displayName = account.userName;
        Entry entry;
        // The password must be digested before the clear below, and the clear has to come before
        // the account moves into the entry, so that the stored copy carries no password.
        setPassword(entry, account.password);
        account.password.clear();
        entry.account = std::move(account);
        // Read from the entry because the parameter has been moved from, and read now because the
        // entry itself is moved next.
        uint64_t const id = entry.account.id;
        accounts[id] = std::move(entry);
        return id;
    }
    // An empty password changes nothing: a new entry is left without a digest, and an existing one
    // keeps the digest it has. Each real password gets a fresh salt, so equal passwords have
    // different digests.
    static void setPassword(Entry& entry, std::string const& password) {
        if (password.empty())
            return;
        entry.salt = randomHex(8);
        entry.passwordDigest = sha256Hex(entry.salt + password);
    }
    static bool passwordMatches(Entry const& entry, std::string const& password) {
        // Without the first test, an account that has no password would still be compared; with
        // it, such an account refuses every password, the empty one included.
        return !entry.passwordDigest.empty() &&
               sha256Hex(entry.salt + password) == entry.passwordDigest;
    }
    // The account's encrypted token, made anew when this process has not given one out.
    static std::string encryptedToken(Entry& entry) {
        if (entry.encryptedToken.empty()) {
            entry.encryptedToken = randomHex(24);
            entry.tokenDigests.push_back(sha256Hex(entry.encryptedToken));
            // New digests go to the back, so the first is the oldest. The list grows when this
            // process holds no clear token for the account, as after a reload, and not at each
            // sign-in.
            if (entry.tokenDigests.size() > KEPT_TOKENS)
                entry.tokenDigests.erase(entry.tokenDigests.begin());
        }
        return entry.encryptedToken;
    }
    std::string newAuthToken(uint64_t account) {
        std::string const token = randomHex(20);
        // Stored bare and returned with the prefix; bearer takes the prefix off again. Earlier
        // tokens of the same account stay in the map and keep working until their own time is up.
        authTokens[token] = {account, clock.now() + std::chrono::seconds(AUTH_TOKEN_LIFETIME)};
        return AUTH_TOKEN_PREFIX + token;
    }
    // The account whose auth token the request carries: the "AuthToken" header, else the
    // "authToken" query value or body field; "/authtoken/" may or may not come with it.
    std::optional<uint64_t> bearer(Request const& request, Json const& body) {
        std::string token = request.header("AuthToken");
        if (token.empty())
            token = request.queryValue("authToken");
        if (token.empty())
            token = field(body, "authToken");
        // Removes every occurrence of the prefix, since a client may have added it to a token that
        // already had it. The size is one less than the array's because sizeof counts the closing
        // null.
        for (size_t at; (at = token.find(AUTH_TOKEN_PREFIX)) != std::string::npos;)
            token.erase(at, sizeof AUTH_TOKEN_PREFIX - 1);
        auto const found = authTokens.find(token);
        if (token.empty() || found == authTokens.end())
            return std::nullopt;
        // A token is already expired at the exact moment of its expiry time. It is erased when
        // someone presents it, not by any timer.
        if (clock.now() >= found->second.expires) {
            authTokens.erase(found);
            return std::nullopt;
        }
        return found->second.account;
    }
    static std::pair<uint64_t, uint64_t> pair(uint64_t a, uint64_t b) {
        return {std::min(a, b), std::max(a, b)};
    }
    bool areFriends(uint64_t a, uint64_t b) const { return friendships.count(pair(a, b)) > 0; }
    // Removes invitations in both directions, as befriending or blocking settles whatever either
    // side had sent.
    void dropInvitations(uint64_t a, uint64_t b) {
        std::erase_if(invitations, [a, b](Invitation const& i) {
            return (i.from == a && i.to == b) || (i.from == b && i.to == a);
        });
    }
    // Does nothing for a user paired with himself or for unknown accounts, so callers may pass ids
    // unchecked. Repeating it is harmless, because the set holds a pair once.
    void makeFriends(uint64_t a, uint64_t b) {
        if (a != b && find(a) && find(b)) {
            friendships.insert(pair(a, b));
            dropInvitations(a, b);
        }
    }
    // A repeated invitation replaces the comment and keeps its place in the list. Neither blocks
    // nor the existence of the accounts are looked at here; inviteFriend checks those first.
    void addInvitation(uint64_t from, uint64_t to, std::string comment) {
        for (Invitation& i : invitations) {
            if (i.from == from && i.to == to) {
                i.comment = std::move(comment);
                return;
            }
        }
        invitations.push_back({from, to, std::move(comment)});
    }
    // The user as JSON. The own flag puts the e-mail address in regardless of the showEmail
    // setting, so it may be set only when the record goes to the account itself. Empty backend and
    // social ids are left out, not sent as empty text.
    Json userRecord(Entry const& entry, bool own) const {
        Account const& a = entry.account;
        Json record = {
            {"quarryId", a.id}, {"username", a.userName}, {"displayName", a.displayName}};
        if (!a.backendId.empty())
            record["uid"] = a.backendId;
        if (!a.socialId.empty())
            record["facebookId"] = a.socialId;
        if (own || entry.showEmail)
            record["email"] = a.email;
        return record;
    }
    // Each size is an index into the three picture sides; others are skipped. Sizes 0 and 2 of
    // avatar 101 give the links ending in "101/0.png" and "101/2.png", joined by a semicolon. No
    // sizes give an empty link.
    std::string pictureLink(int avatarId, std::vector<int> const& sizes) const {
        std::string link;
        for (int size : sizes) {
            if (size < 0 || size > 2)
                continue;
            link += (link.empty() ? "" : ";") + avatarBase + PICTURE_PATH +
                    std::to_string(avatarId) + "/" + std::to_string(size) + ".png";
        }
        return link;
    }
    std::string avatarElement(Avatar const& avatar, std::vector<int> const& sizes) const {
        auto const gallery = galleries.find(avatar.galleryId);
        // An avatar whose gallery isn't known still gets its element, with an empty gallery name.
        std::string const galleryName = gallery == galleries.end() ? "" : gallery->second.name;
        return "<avatar>" + element("avatarId", std::to_string(avatar.id)) +
               element("orderNumber", std::to_string(avatar.order)) +
               element("link", pictureLink(avatar.id, sizes)) + element("isRecent", "false") +
               element("statusName", "active") + element("statusId", "1") +
               element("typeName", "standard") + element("typeId", "1") +
               element("galleryName", galleryName) +
               element("galleryId", std::to_string(avatar.galleryId)) + "</avatar>";
    }
    // Reads a list such as "0,2". A piece that isn't a number comes out of idOf as 0 and so asks
    // for the small picture.
    static std::vector<int> sizesOf(Request const& request) {
        std::vector<int> sizes;
        for (std::string const& size : split(request.queryValue("size"), ','))
            sizes.push_back(static_cast<int>(idOf(size)));
        return sizes;
    }
    static std::string usersElement(std::vector<uint64_t> const& ids) {
        std::string body = "<users>";
        for (uint64_t id : ids)
            body += "<user>" + element("userId", std::to_string(id)) + "</user>";
        return body + "</users>";
    }
    // The account may be either half of a pair, so the whole set is scanned. With the lower id
    // first in each pair the result is ascending: for account 5, the pairs (2,5), (3,5) and (5,9)
    // give 2, 3, 9.
    std::vector<uint64_t> friendsOf(uint64_t account) const {
        std::vector<uint64_t> ids;
        for (auto const& [a, b] : friendships) {
            if (a == account)
                ids.push_back(b);
            else if (b == account)
                ids.push_back(a);
        }
        return ids;
    }
    // Compares without regard to case. The excepted id lets an account keep or recase its own
    // name; passing 0 excepts nobody, as no stored account has that id.
    bool nameTaken(std::string const& name, uint64_t except) const {
        for (auto const& [id, entry] : accounts) {
            if (id != except && lower(entry.account.userName) == lower(name))
                return true;
        }
        return false;
    }
    // Looks for the words anywhere in the name and in any case, so "Darnell" counts as profane
    // because it contains "darn".
    static bool profane(std::string const& name) {
        std::string const text = lower(name);
        return std::any_of(std::begin(PROFANE), std::end(PROFANE), [&text](char const* word) {
            return text.find(word) != std::string::npos;
        });
    }
    // Free names near the wanted one.
    std::vector<std::string> suggestions(std::string base) const {
        // Keeps letters and digits only, then appends 1, 2, 3 and so on until three free names are
        // found. If "runner1" is taken, the base "runner" yields "runner2", "runner3" and
        // "runner4".
        std::erase_if(base, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
        if (base.empty() || profane(base))
            base = "runner";
        std::vector<std::string> names;
        // The upper bound ends the search when nearly all numbers are taken; the list may then
        // hold fewer than three names.
        for (int n = 1; names.size() < 3 && n < 1000; ++n) {
            std::string const name = base + std::to_string(n);
            if (!nameTaken(name, 0))
                names.push_back(name);
        }
        return names;
    }
    // The refusal of a user name, or 0 when it may be taken.
    int nameRefusal(std::string const& name, uint64_t except) const {
        if (name.empty())
            return MISSING_FIELD;
        // Profanity is tested before availability, so a profane name is reported as not allowed
        // even if someone holds it. isUsernameAvailable depends on telling these two apart.
        if (profane(name))
            return NAME_NOT_ALLOWED;
        return nameTaken(name, except) ? NAME_TAKEN : 0;
    }
    // The refusal of a new password, or 0.
    static int passwordRefusal(std::string const& password) {
        // Spaces are reported first, whatever the length. After that 4 to 16 bytes are allowed, so
        // an empty password is refused here and doesn't reach setPassword, which would ignore it.
        if (password.find(' ') != std::string::npos)
            return PASSWORD_SPACES;
        return password.size() < 4 || password.size() > 16 ? PASSWORD_RESTRICTIONS : 0;
    }
    // The common end of a successful sign-in. The backend id is filled in before the record is
    // built, so the reply already shows it as "uid", and from then on getAuthToken insists on that
    // same id. "0" counts as no id.
    Reply signedIn(Entry& entry, std::string const& backendId) {
        // An account-only account takes the backend id of the device it first signs in on.
        if (entry.account.backendId.empty() && !backendId.empty() && backendId != "0")
            entry.account.backendId = backendId;
        return json({{"resultCode", 0},
                     {"authenticated", true},
                     {"encryptedToken", encryptedToken(entry)},
                     {"user", userRecord(entry, true)}});
    }

    // --- The user server (JSON). ---

    Reply authenticateUser(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        std::string const token = r.queryValue("encryptedToken");
        // A token, when present, decides alone: a bad one is refused without trying the e-mail
        // address and password that may come along.
        if (!token.empty()) {
            Entry* const entry = byEncryptedToken(token);
            return entry ? signedIn(*entry, r.queryValue("uid"))
                         : refuse(BAD_TOKEN, "encrypted token not valid");
        }
        Entry* const entry = findBy(r.queryValue("email"), &Account::email, true);
        if (!entry)
            return refuse(UNKNOWN_USER, "unknown user");
        if (!passwordMatches(*entry, r.queryValue("password")))
            return refuse(WRONG_PASSWORD, "wrong password");
        return signedIn(*entry, r.queryValue("uid"));
    }
    Reply setUserName(Request const& r) {
        // With exceptions switched off, malformed JSON gives a discarded value instead of a throw.
        // The field helper then reads every field as empty, so the request ends in an ordinary
        // refusal. The other handlers that parse a body count on the same thing.
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        Entry* const entry = findBy(field(body, "email"), &Account::email, true);
        if (!entry)
            return refuse(UNKNOWN_USER, "unknown user");
        if (!passwordMatches(*entry, field(body, "password")))
            return refuse(WRONG_PASSWORD, "wrong password");
        std::string const name = field(body, "userName");
        // The account's own id is excepted, so changing "runner" to "Runner" isn't refused as
        // taken.
        if (int const refusal = nameRefusal(name, entry->account.id))
            return refuse(refusal, "user name not available");
        entry->account.userName = name;
        // The display name is filled once and not touched by a later change of user name.
        if (entry->account.displayName.empty())
            entry->account.displayName = name;
        return signedIn(*entry, field(body, "uid"));
    }
    Reply getAuthToken(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        Entry* const entry = byEncryptedToken(r.queryValue("encryptedToken"));
        std::string const uid = r.queryValue("uid");
        // When the account is tied to a backend id, the caller has to name that id; an account
        // without one accepts any "uid" and gets an empty one in the reply.
        if (!entry || (!entry->account.backendId.empty() && uid != entry->account.backendId))
            return refuse(BAD_TOKEN, "encrypted token not valid");
        return json({{"resultCode", 0},
                     {"authToken", newAuthToken(entry->account.id)},
                     {"uid", entry->account.backendId}});
    }
    Reply getRegisteredUsersByEmail(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        Json found = Json::array();
        for (std::string const& email : listField(body, "emails")) {
            // Addresses without an account are left out of the reply, not reported, so the result
            // can be shorter than the request. The address comes back in the account's own
            // spelling.
            if (Entry const* entry = findBy(email, &Account::email, true)) {
                found.push_back({{"quarryId", entry->account.id},
                                 {"email", entry->account.email},
                                 {"tesselUsername", entry->account.userName}});
            }
        }
        return json({{"resultCode", 0}, {"registeredUsersData", found}});
    }
    Reply isUsernameAvailable(Request const& r) {
        std::string const name = r.queryValue("userName");
        std::lock_guard<std::mutex> hold(lock);
        int const refusal = nameRefusal(name, 0);
        // A missing or profane name is a refusal, while a taken one is a successful answer with
        // "available" false and some suggestions to pick from.
        if (refusal == MISSING_FIELD || refusal == NAME_NOT_ALLOWED)
            return refuse(refusal, "user name not allowed");
        return json({{"resultCode", 0},
                     {"available", refusal == 0},
                     {"suggestedUsernames",
                      refusal == 0 ? std::vector<std::string>{} : suggestions(name)}});
    }
    Reply getUserInfo(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        Json users = Json::array();
        // An account asked for by its id and again by its backend id must show once: insert
        // reports true just for the first time. The lambda also passes over null, so unknown ids
        // drop out.
        std::set<uint64_t> listed;
        auto list = [&](Entry const* entry) {
            if (entry && listed.insert(entry->account.id).second)
                users.push_back(userRecord(*entry, false));
        };
        for (std::string const& id : listField(body, "quarryIds"))
            list(find(idOf(id)));
        for (std::string const& uid : listField(body, "uids"))
            list(findBy(uid, &Account::backendId, false));
        return json({{"resultCode", 0}, {"userInfo", users}});
    }
    Reply searchUser(Request const& r) {
        std::string const text = lower(r.queryValue("searchString"));
        // Pages count from 1. A missing number, 0 or unreadable text becomes page 1, which keeps
        // the subtraction below from wrapping round.
        size_t const page = std::max<uint64_t>(1, idOf(r.queryValue("pageNumber")));
        std::lock_guard<std::mutex> hold(lock);
        std::vector<Entry const*> matches;
        for (auto const& [id, entry] : accounts) {
            Account const& a = entry.account;
            // An address must match in full and its owner must allow being found by it, while
            // names match on any part. An account that has no user name yet isn't found by its
            // display name either.
            bool const byEmail = entry.discoverableByEmail && lower(a.email) == text;
            bool const byName =
                !a.userName.empty() && (lower(a.userName).find(text) != std::string::npos ||
                                        lower(a.displayName).find(text) != std::string::npos);
            if (!text.empty() && (byEmail || byName))
                matches.push_back(&entry);
        }
        Json users = Json::array();
        // Page 2 covers the matches 10 to 19, in id order. A page past the end gives an empty
        // list, not a refusal.
        for (size_t i = (page - 1) * SEARCH_PAGE; i < matches.size() && i < page * SEARCH_PAGE; ++i)
            users.push_back(userRecord(*matches[i], false));
        return json({{"resultCode", 0}, {"userInfo", users}});
    }
    Reply forgotPassword(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        Entry const* const entry = findBy(r.queryValue("email"), &Account::email, true);
        if (!entry)
            return refuse(UNKNOWN_USER, "unknown user");
        // Files the mail under the address as the account spells it, which may differ in case from
        // the one in the request. The password itself stays as it is.
        mails.put(entry->account.email,
                  {{"subject", "Resetting your password"}, {"quarryId", entry->account.id}});
        return ok();
    }
    Reply getDocument(Request const& r) {
        struct Document {
            char const* type;
            char const* kind;
            char const* title;
        };
        static constexpr Document DOCUMENTS[] = {{"tos", "termsandconditions", "Terms of service"},
                                                 {"privacy", "webprivacy", "Privacy policy"},
                                                 {"license", "webterms", "Licence"}};
        // Takes no lock, since it reads nothing but the request and a constant table. For "tos"
        // without a language the version comes out as "termsandconditions/US/en".
        std::string const type = r.queryValue("docType");
        std::string language = r.queryValue("language");
        if (language.empty())
            language = "en";
        for (Document const& document : DOCUMENTS) {
            if (type == document.type) {
                return json(
                    {{"resultCode", 0},
                     {"content", std::string("<html><body><h1>") + document.title +
                                     "</h1><p>Skyvault, local test copy.</p></body></html>"},
                     {"version", std::string(document.kind) + "/US/" + language}});
            }
        }
        return refuse(BAD_VALUE, "no such document");
    }
    Reply registerUser(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::string const email = field(body, "email");
        std::string const password = field(body, "password");
        std::string const name = field(body, "userName");
        // Held from the checks to the end, so that two registrations with the same address or name
        // can't both find it free. The order of the checks decides which refusal a request with
        // several mistakes gets.
        std::lock_guard<std::mutex> hold(lock);
        size_t const at = email.find('@');
        if (email.empty())
            return refuse(MISSING_FIELD, "email required");
        if (at == std::string::npos || at == 0 || email.find('.', at) == std::string::npos)
            return refuse(EMAIL_INVALID, "email not valid");
        if (findBy(email, &Account::email, true))
            return refuse(EMAIL_TAKEN, "email already registered");
        if (int const refusal = passwordRefusal(password))
            return refuse(refusal, "password not allowed");
        if (field(body, "dob").empty())
            return refuse(BIRTH_DATE_REQUIRED, "date of birth required");
        if (field(body, "tosVersion").empty())
            return refuse(TERMS_NOT_ACCEPTED, "terms not accepted");
        if (int const refusal = nameRefusal(name, 0))
            return refuse(refusal, "user name not available");
        // The id 0 makes add choose a new one. The name serves as user name and display name
        // alike, and the social id stays empty until mapFacebookUser sets it.
        uint64_t const id = add({0, field(body, "uid"), email, password, name, name, ""});
        Entry& entry = accounts[id];
        entry.globalOptin = flag(body, "globalOptin");
        entry.thirdPartyOptin = flag(body, "thirdPartyOptin");
        // Welcome friends that no longer name an account are passed over by makeFriends. The
        // reference to the new entry stays good, as none of these calls removes an account.
        for (uint64_t other : welcomeFriends)
            makeFriends(id, other);
        if (welcomeInviter && find(welcomeInviter))
            addInvitation(welcomeInviter, id, "Race me on the rooftops!");
        return json({{"resultCode", 0},
                     {"encryptedToken", encryptedToken(entry)},
                     {"user", userRecord(entry, true)}});
    }
    // The requests that act for the token's owner: the owner, or the refusal.
    std::variant<Entry*, Reply> owner(Request const& r, Json const& body, std::string const& id) {
        // Handlers that have no JSON body pass null here, so their token can come from the header
        // or the query alone.
        std::optional<uint64_t> const account = bearer(r, body);
        // An empty id means the request names nobody and the token is enough. A named id has to be
        // the token's own account, which stops one user from acting for another.
        if (!account || (!id.empty() && idOf(id) != *account) || !find(*account))
            return refuse(BAD_TOKEN, "auth token not valid");
        return find(*account);
    }
    Reply mapFacebookUser(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        auto const who = owner(r, body, "");
        // get_if gives null when the variant holds the owner, so the branch runs just for a
        // refusal. Past it, getting the entry cannot throw. The handlers below use the same
        // pattern.
        if (Reply const* refusal = std::get_if<Reply>(&who))
            return *refusal;
        std::string const socialId = field(body, "facebookId");
        if (socialId.empty())
            return refuse(MISSING_FIELD, "facebookId");
        std::get<Entry*>(who)->account.socialId = socialId;
        return ok();
    }
    Reply changeUserPassword(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const who = owner(r, nullptr, "");
        if (Reply const* refusal = std::get_if<Reply>(&who))
            return *refusal;
        std::string const password = r.queryValue("newPassword");
        if (int const refusal = passwordRefusal(password))
            return refuse(refusal, "password not allowed");
        // The auth token stands in for the old password, which isn't asked for. A new salt and
        // digest replace the former ones.
        setPassword(*std::get<Entry*>(who), password);
        return ok();
    }
    Reply searchUserByFacebookIds(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        Json found = Json::array();
        for (std::string const& socialId : listField(body, "facebookIds")) {
            // Each match repeats the social id it was asked by, so the caller can pair answers
            // with questions although unknown ids are left out.
            if (Entry const* entry = findBy(socialId, &Account::socialId, false))
                found.push_back({{"userId", entry->account.id}, {"facebookId", socialId}});
        }
        return json({{"resultCode", 0}, {"bulkPersonas", found}});
    }
    Reply getFacebookOptinStatus(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        Entry const* const entry = find(idOf(r.queryValue("quarryUid")));
        if (!entry)
            return refuse(UNKNOWN_USER, "unknown user");
        // Never having chosen is reported as its own error, apart from both "EVERYONE" and
        // "NO_ONE".
        if (entry->facebookOptin.empty())
            return refuse(FACEBOOK_OPTIN_NOT_FETCHED, "not set");
        return json({{"resultCode", 0}, {"facebookOptin", entry->facebookOptin}});
    }
    // "EVERYONE" or "NO_ONE", the opt-in values; empty for anything else.
    static std::optional<bool> audience(std::string const& value) {
        if (value == "EVERYONE" || value == "NO_ONE")
            return value == "EVERYONE";
        return std::nullopt;
    }
    Reply changeFacebookOptinStatus(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const who = owner(r, nullptr, r.queryValue("quarryUid"));
        if (Reply const* refusal = std::get_if<Reply>(&who))
            return *refusal;
        std::string const value = r.queryValue("discoverable");
        // This tests whether there is a value, not what it is: "NO_ONE" gives a filled optional
        // holding false and must pass.
        if (!audience(value))
            return refuse(BAD_VALUE, "discoverable");
        std::get<Entry*>(who)->facebookOptin = value;
        return ok();
    }
    Reply getEmailOptinStatus(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        Entry const* const entry = find(idOf(r.queryValue("quarryUid")));
        if (!entry)
            return refuse(UNKNOWN_USER, "unknown user");
        return json({{"resultCode", 0},
                     {"showEmail", entry->showEmail ? "EVERYONE" : "NO_ONE"},
                     {"discoverableEmail", entry->discoverableByEmail ? "EVERYONE" : "NO_ONE"}});
    }
    // Both e-mail settings share the path: "discoverable" or "visible" says which.
    Reply changeEmailOptinStatus(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const who = owner(r, nullptr, r.queryValue("quarryUid"));
        if (Reply const* refusal = std::get_if<Reply>(&who))
            return *refusal;
        Entry& entry = *std::get<Entry*>(who);
        std::optional<bool> const discoverable = audience(r.queryValue("discoverable"));
        std::optional<bool> const visible = audience(r.queryValue("visible"));
        // One good setting is enough. If the other is missing or unreadable, value_or below leaves
        // it as it was.
        if (!discoverable && !visible)
            return refuse(BAD_VALUE, "discoverable");
        entry.discoverableByEmail = discoverable.value_or(entry.discoverableByEmail);
        entry.showEmail = visible.value_or(entry.showEmail);
        return ok();
    }
    Reply searchUserByEmails(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        Json found = Json::array();
        for (std::string const& email : listField(body, "emails")) {
            Entry const* const entry = findBy(email, &Account::email, true);
            // Accounts that don't want to be found by address are left out just like unknown ones,
            // so the reply doesn't tell the two apart.
            if (entry && entry->discoverableByEmail) {
                found.push_back({{"userId", entry->account.id},
                                 {"emailAddress", entry->account.email},
                                 {"displayName", entry->account.displayName}});
            }
        }
        return json({{"resultCode", 0}, {"bulkEmailSearchResults", found}});
    }
    Reply reportUser(Request const& r) {
        Json const body = Json::parse(r.body, nullptr, false);
        std::lock_guard<std::mutex> hold(lock);
        auto const who = owner(r, body, field(body, "quarryId"));
        if (Reply const* refusal = std::get_if<Reply>(&who))
            return *refusal;
        uint64_t const target = idOf(field(body, "targetQuarryId"));
        if (!find(target))
            return refuse(UNKNOWN_USER, "targetQuarryId");
        // The reporter's id comes from the token's owner, not from the body, whose "quarryId" was
        // merely checked against it above.
        reports.push_back({std::get<Entry*>(who)->account.id, target, field(body, "message"),
                           field(body, "country"), field(body, "language")});
        return ok();
    }
    Reply getAvailableUsername(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        Entry const* const entry = findBy(r.queryValue("quarryUid"), &Account::backendId, false);
        std::string const base =
            entry ? entry->account.email.substr(0, entry->account.email.find('@')) : "runner";
        return json(
            {{"resultCode", 0}, {"available", true}, {"suggestedUsernames", suggestions(base)}});
    }

    // --- The friends server (XML). ---

    // The token's owner when it is the request's own id; else the refusal.
    std::variant<uint64_t, Reply> xmlOwner(Request const& r, std::string const& id) {
        std::optional<uint64_t> const account = bearer(r, nullptr);
        // Stricter than the JSON server's owner: the id must be given. Missing or unreadable text
        // becomes 0, which no account has, and so is refused.
        if (!account || idOf(id) != *account || !find(*account))
            return xmlRefuse(XML_BAD_TOKEN, "INVALID_AUTH_TOKEN", "AuthToken");
        return *account;
    }
    // The own account and the other one the query names ("friendId"), or the refusal.
    std::variant<std::pair<uint64_t, uint64_t>, Reply> twoParties(Request const& r) {
        auto const me = xmlOwner(r, r.queryValue("quarryId"));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        uint64_t const other = idOf(r.queryValue("friendId"));
        // Naming oneself is refused like an unknown user, so the handlers that follow can take the
        // two ids to be different and both known.
        if (!find(other) || other == std::get<uint64_t>(me))
            return xmlRefuse(XML_UNKNOWN_USER, "USER_NOT_FOUND", "friendId");
        return std::pair{std::get<uint64_t>(me), other};
    }
    static Reply done() { return xml("<result>true</result>"); }

    Reply deleteFriend(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const parties = twoParties(r);
        if (Reply const* refusal = std::get_if<Reply>(&parties))
            return *refusal;
        auto const [me, other] = std::get<0>(parties);
        if (!areFriends(me, other))
            return xmlRefuse(XML_NOT_FRIENDS, "NOT_FRIENDS", "friendId");
        // The single entry stands for both sides, so the friendship ends for the other user as
        // well.
        friendships.erase(pair(me, other));
        return done();
    }
    Reply inviteFriend(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const parties = twoParties(r);
        if (Reply const* refusal = std::get_if<Reply>(&parties))
            return *refusal;
        auto const [me, other] = std::get<0>(parties);
        // The caller's own block is reported, as he can lift it himself. The block in the other
        // direction is looked at last and kept quiet.
        if (blocks.count({me, other}))
            return xmlRefuse(XML_BLOCKED, "USER_BLOCKED", "friendId");
        if (areFriends(me, other))
            return xmlRefuse(XML_NOT_FRIENDS, "ALREADY_FRIENDS", "friendId");
        // The invited user's block leaves the invitation unseen, as the peer never says.
        if (!blocks.count({other, me}))
            addInvitation(me, other, r.queryValue("comment"));
        return done();
    }
    // Accepting or declining the invitation that friendId sent to quarryId.
    Reply answerInvitation(Request const& r, bool accept) {
        std::lock_guard<std::mutex> hold(lock);
        auto const parties = twoParties(r);
        if (Reply const* refusal = std::get_if<Reply>(&parties))
            return *refusal;
        auto const [me, inviter] = std::get<0>(parties);
        // Looks just for an invitation from the other user to the caller; one the caller sent
        // can't be accepted by the caller. The captures copy the names because not every compiler
        // lets a lambda capture structured bindings directly.
        bool const invited = std::any_of(invitations.begin(), invitations.end(),
                                         [me = me, inviter = inviter](Invitation const& i) {
                                             return i.from == inviter && i.to == me;
                                         });
        if (!invited)
            return xmlRefuse(XML_NO_INVITATION, "NO_INVITATION", "friendId");
        // Accepting removes the invitations in both directions through makeFriends. Declining
        // removes this one alone, so an invitation the caller had sent the other way stays
        // pending.
        if (accept)
            makeFriends(me, inviter);
        else
            std::erase_if(invitations, [me = me, inviter = inviter](Invitation const& i) {
                return i.from == inviter && i.to == me;
            });
        return done();
    }
    Reply confirmInvitation(Request const& r) { return answerInvitation(r, true); }
    Reply rejectInvitation(Request const& r) { return answerInvitation(r, false); }
    Reply retrieveInvitation(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const me = xmlOwner(r, r.queryValue("quarryId"));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        std::string body = "<invitations>";
        for (Invitation const& i : invitations) {
            // Lists what the caller has received; pendingFriends below is its counterpart and
            // lists whom the caller has invited.
            if (i.to == std::get<uint64_t>(me)) {
                body += "<invitation><inviter>" + element("userId", std::to_string(i.from)) +
                        "</inviter>" + element("comment", i.comment) + "</invitation>";
            }
        }
        return xml(body + "</invitations>");
    }
    Reply pendingFriends(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        // The captures hold the parts of the path that the pattern's stars matched, here the
        // user's id.
        auto const me = xmlOwner(r, r.captures.at(0));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        std::vector<uint64_t> sent;
        for (Invitation const& i : invitations) {
            if (i.from == std::get<uint64_t>(me))
                sent.push_back(i.to);
        }
        return xml(usersElement(sent));
    }
    Reply changeBlock(Request const& r, bool blocking) {
        std::lock_guard<std::mutex> hold(lock);
        auto const parties = twoParties(r);
        if (Reply const* refusal = std::get_if<Reply>(&parties))
            return *refusal;
        auto const [me, other] = std::get<0>(parties);
        // Blocking also ends the friendship and removes invitations both ways, so an earlier
        // invitation can't be accepted afterwards. Unblocking just lifts the block and brings none
        // of these back.
        if (blocking) {
            blocks.insert({me, other});
            friendships.erase(pair(me, other));
            dropInvitations(me, other);
        } else {
            blocks.erase({me, other});
        }
        return done();
    }
    Reply blockUser(Request const& r) { return changeBlock(r, true); }
    Reply unblockUser(Request const& r) { return changeBlock(r, false); }
    Reply visibility(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const me = xmlOwner(r, r.captures.at(0));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        // The lookup can't give null: xmlOwner has just found this account and the lock is still
        // held.
        return xml(element("result", find(std::get<uint64_t>(me))->privacy));
    }
    Reply setVisibility(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const me = xmlOwner(r, r.captures.at(0));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        // The body is the bare word, compared exactly, so another case or a trailing line break is
        // refused.
        if (r.body != "Everyone" && r.body != "NoOne")
            return xmlRefuse(XML_BAD_VALUE, "INVALID_VALUE", "visibility");
        find(std::get<uint64_t>(me))->privacy = r.body;
        return xml(element("result", r.body));
    }
    // Whether the other user's profile shows to the caller: to everyone, or only to the
    // user and the user's friends.
    Reply friendVisibility(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const me = xmlOwner(r, r.captures.at(0));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        uint64_t const self = std::get<uint64_t>(me);
        uint64_t const other = idOf(r.captures.at(1));
        Entry const* const entry = find(other);
        if (!entry)
            return xmlRefuse(XML_UNKNOWN_USER, "USER_NOT_FOUND", "friendQuarryId");
        // Strangers see the profile just when its privacy is "Everyone"; blocks play no part. The
        // answer is "1" or "0", unlike visibility, which gives the word itself.
        bool const visible =
            other == self || entry->privacy == "Everyone" || areFriends(self, other);
        return xml(element("result", visible ? "1" : "0"));
    }
    Reply friendIds(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const me = xmlOwner(r, r.captures.at(0));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        return xml(usersElement(friendsOf(std::get<uint64_t>(me))));
    }

    // --- The avatar server (XML). ---

    // Any signed-in account may look; the refusal when the token is not good.
    std::optional<Reply> lookerRefusal(Request const& r) {
        // An empty result means the caller may go on, so handlers return early when there is a
        // value. Unlike xmlOwner, it compares the token with no id in the path.
        std::optional<uint64_t> const account = bearer(r, nullptr);
        if (account && find(*account))
            return std::nullopt;
        return xmlRefuse(XML_BAD_TOKEN, "INVALID_AUTH_TOKEN", "AuthToken");
    }
    Reply frontend(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        if (auto refusal = lookerRefusal(r))
            return *refusal;
        std::string body = "<gallerys>";
        for (auto const& [id, g] : galleries) {
            body += "<gallery>" + element("galleryId", std::to_string(id)) +
                    element("galleryName", g.name) + element("galleryText", g.text) +
                    element("statusName", "active") + element("statusId", "1") +
                    element("lastUpdateTime", g.updated) + "</gallery>";
        }
        return xml(body + "</gallerys>");
    }
    Reply galleryAvatars(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        if (auto refusal = lookerRefusal(r))
            return *refusal;
        int const galleryId = static_cast<int>(idOf(r.captures.at(0)));
        // An unknown gallery is refused, whereas a known one without avatars gives an empty list.
        // A path part that isn't a number reads as gallery 0.
        if (!galleries.count(galleryId))
            return xmlRefuse(XML_UNKNOWN_GALLERY, "GALLERY_NOT_FOUND", "galleryId");
        std::vector<int> const sizes = sizesOf(r);
        std::string body = "<avatars>";
        for (auto const& [id, avatar] : avatars) {
            if (avatar.galleryId == galleryId)
                body += avatarElement(avatar, sizes);
        }
        return xml(body + "</avatars>");
    }
    Reply userAvatars(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        if (auto refusal = lookerRefusal(r))
            return *refusal;
        std::vector<int> const sizes = sizesOf(r);
        std::string body = "<users>";
        // Decoding comes before splitting, so ids separated by an escaped semicolon, "%3B", are
        // told apart as well.
        for (std::string const& id : split(testsupport::percentDecode(r.captures.at(0)), ';')) {
            Entry const* const entry = find(idOf(id));
            if (!entry)
                continue;
            body += "<user>" + element("userId", std::to_string(entry->account.id));
            // A user who has chosen no avatar still gets an element with the user id, while an
            // unknown id is left out altogether.
            auto const avatar = avatars.find(entry->avatarId);
            if (avatar != avatars.end())
                body += avatarElement(avatar->second, sizes);
            body += "</user>";
        }
        return xml(body + "</users>");
    }
    Reply setAvatar(Request const& r) {
        std::lock_guard<std::mutex> hold(lock);
        auto const me = xmlOwner(r, r.captures.at(1));
        if (Reply const* refusal = std::get_if<Reply>(&me))
            return *refusal;
        int const avatarId = static_cast<int>(idOf(r.captures.at(0)));
        if (!avatars.count(avatarId))
            return xmlRefuse(XML_UNKNOWN_AVATAR, "AVATAR_NOT_FOUND", "avatarId");
        find(std::get<uint64_t>(me))->avatarId = avatarId;
        return done();
    }
    // The pictures behind the links: anyone with the link may fetch them, as from a CDN.
    Reply picture(Request const& r) {
        int const avatarId = static_cast<int>(idOf(r.captures.at(0)));
        std::string const name = r.captures.at(1);
        // For "1.png" this reads the 1 before the dot.
        uint64_t const size = idOf(name.substr(0, name.find('.')));
        {
            std::lock_guard<std::mutex> hold(lock);
            // Comparing the whole name with the one rebuilt from the number refuses "01.png",
            // "1.jpg" and "x.png", the last of which reads as size 0. The bound on the size
            // protects the index into the picture sides below.
            if (!avatars.count(avatarId) || size > 2 || name != std::to_string(size) + ".png")
                return Reply{404, "text/plain", "no such picture", {}};
        }
        // Drawn after the lock is released, so that other requests needn't wait; the drawing
        // depends just on the id and the side. The same avatar therefore gives the same picture
        // each time.
        std::vector<uint8_t> const png = drawAvatar(avatarId, PICTURE_SIDES[size]);
        return Reply{200, "image/png", std::string(png.begin(), png.end()), {}};
    }
};

namespace {

enum class Server { User, Friends, Avatar };

// One row of the routing table: which server answers, the name tests use for it, the HTTP method
// and path, and the handler as a pointer to a Store member.
struct Endpoint {
    Server server;
    char const* name;
    char const* method;
    char const* pattern;
    PeerReply (AccountFake::Store::*answer)(PeerRequest const&);
};

using S = AccountFake::Store;

// A new endpoint needs a Store handler and a row here; the constructor does the routing. Names
// should differ, because rowServer stops at the first match. Paths may repeat with another method,
// as visibility and setVisibility do.
constexpr Endpoint ENDPOINTS[] = {
    {Server::User, "authenticateUser", "GET", "/user/api/iphone/authenticateUser",
     &S::authenticateUser},
    {Server::User, "setUserName", "POST", "/user/api/core/setUserName", &S::setUserName},
    {Server::User, "getAuthToken", "GET", "/user/api/core/getAuthToken", &S::getAuthToken},
    {Server::User, "getRegisteredUsersByEmail", "POST", "/user/api/core/getRegisteredUsersByEmail",
     &S::getRegisteredUsersByEmail},
    {Server::User, "isUsernameAvailableWithProfanity", "GET",
     "/user/api/core/isUsernameAvailableWithProfanity", &S::isUsernameAvailable},
    {Server::User, "getUserInfo", "POST", "/user/api/core/getUserInfo", &S::getUserInfo},
    {Server::User, "searchUserByEmailOrUsername", "GET",
     "/user/api/core/searchUserByEmailOrUsername", &S::searchUser},
    {Server::User, "forgotPassword", "GET", "/user/api/core/forgotPassword", &S::forgotPassword},
    {Server::User, "getDocument", "GET", "/user/api/core/getDocument", &S::getDocument},
    {Server::User, "registerUser", "POST", "/user/api/core/registerUser", &S::registerUser},
    {Server::User, "mapFacebookUser", "POST", "/user/api/core/mapFacebookUser",
     &S::mapFacebookUser},
    {Server::User, "changeUserPassword", "PUT", "/user/api/core/changeUserPassword",
     &S::changeUserPassword},
    {Server::User, "searchUserByFacebookIds", "POST", "/user/api/core/searchUserByFacebookIds",
     &S::searchUserByFacebookIds},
    {Server::User, "getFacebookOptinStatus", "GET", "/user/api/core/getFacebookOptinStatus",
     &S::getFacebookOptinStatus},
    {Server::User, "changeFacebookOptinStatus", "PUT", "/user/api/core/changeFacebookOptinStatus",
     &S::changeFacebookOptinStatus},
    {Server::User, "getEmailOptinStatus", "GET", "/user/api/core/getEmailOptinStatus",
     &S::getEmailOptinStatus},
    {Server::User, "changeEmailOptinStatus", "PUT", "/user/api/core/changeEmailOptinStatus",
     &S::changeEmailOptinStatus},
    {Server::User, "searchUserByEmails", "POST", "/user/api/core/searchUserByEmails",
     &S::searchUserByEmails},
    {Server::User, "reportUser", "POST", "/user/api/core/reportUser", &S::reportUser},
    {Server::User, "getAvailableUsername", "GET", "/user/api/core/getAvailableUsername",
     &S::getAvailableUsername},
    {Server::Friends, "deleteFriend", "GET", "/friends/deleteFriend", &S::deleteFriend},
    {Server::Friends, "inviteFriend", "GET", "/friends/inviteFriend", &S::inviteFriend},
    {Server::Friends, "confirmInvitation", "GET", "/friends/confirmInvitation",
     &S::confirmInvitation},
    {Server::Friends, "rejectInvitation", "GET", "/friends/rejectInvitation", &S::rejectInvitation},
    {Server::Friends, "retrieveInvitation", "GET", "/friends/retrieveInvitation",
     &S::retrieveInvitation},
    {Server::Friends, "pendingfriends", "GET", "/friends/user/*/pendingfriends",
     &S::pendingFriends},
    {Server::Friends, "blockUser", "GET", "/friends/blockUser", &S::blockUser},
    {Server::Friends, "unblockUser", "GET", "/friends/unblockUser", &S::unblockUser},
    {Server::Friends, "friendVisibility", "GET", "/friends/user/*/visibility/friend/*",
     &S::friendVisibility},
    {Server::Friends, "visibility", "GET", "/friends/user/*/visibility", &S::visibility},
    {Server::Friends, "setVisibility", "POST", "/friends/user/*/visibility", &S::setVisibility},
    {Server::Friends, "friendIds", "GET", "/friends/user/*/globalgroup/friendIds", &S::friendIds},
    {Server::Avatar, "frontend", "GET", "/avatar/galleries/frontend", &S::frontend},
    {Server::Avatar, "galleryAvatars", "GET", "/avatar/gallery/*/avatars", &S::galleryAvatars},
    {Server::Avatar, "userAvatars", "GET", "/avatar/user/*/avatars", &S::userAvatars},
    {Server::Avatar, "setAvatar", "POST", "/avatar/*/user/*", &S::setAvatar},
    {Server::Avatar, "picture", "GET", "/avatar/picture/*/*", &S::picture},
};

}  // namespace

// Errors the server itself answers take the same XML form as the handlers' refusals, so a client
// needs one way of reading both.
AccountFake::XmlServer::XmlServer() {
    setErrorReply(xmlRefusal);
}

AccountFake::AccountFake(BackendFake& backend, platform::Clock const& clock)
    : m_store(std::make_shared<Store>(clock)), m_backend(backend) {
    for (Endpoint const& endpoint : ENDPOINTS) {
        auto const answer = endpoint.answer;
        // User rows go to the backend, which isn't owned here and may go on serving after this
        // object is gone; that is why their lambdas share ownership of the Store.
        if (endpoint.server == Server::User) {
            // The backend's rows keep the state alive while it serves them.
            std::shared_ptr<Store> const store = m_store;
            backend.route(endpoint.name, endpoint.method, endpoint.pattern,
                          [store, answer](PeerRequest const& r) { return (*store.*answer)(r); });
        } else {
            // A plain pointer is enough here: the destructor stops both XML servers while the
            // Store still exists.
            Store* const store = m_store.get();
            (endpoint.server == Server::Friends ? m_friends : m_avatar)
                .route(endpoint.name, endpoint.method, endpoint.pattern,
                       [store, answer](PeerRequest const& r) { return (store->*answer)(r); });
        }
    }
    std::shared_ptr<Store> const store = m_store;
    // Lets the backend look up an account's encrypted token by backend id, giving the very token
    // that signing in here would give, or empty text for an unknown id. The callback takes the
    // lock, so it must not be reached from code that already holds it.
    backend.setEncryptedTokens([store](std::string const& backendId) {
        std::lock_guard<std::mutex> hold(store->lock);
        Store::Entry* const entry = store->findBy(backendId, &Account::backendId, false);
        return entry ? Store::encryptedToken(*entry) : std::string();
    });
}

AccountFake::~AccountFake() {
    // Both servers must stop before the members go, because their handlers use the Store through a
    // plain pointer.
    m_friends.stop();
    m_avatar.stop();
}

// Starts the friends server first. On failure it returns false and leaves the reason in
// m_startFailure; if the avatar server is the one that fails, the friends server runs on until the
// destructor stops it.
bool AccountFake::start(int friendsPort, int avatarPort) {
    if (!m_friends.start(friendsPort)) {
        m_startFailure = "the friends server cannot listen: " + m_friends.startFailure();
        return false;
    }
    if (!m_avatar.start(avatarPort)) {
        m_startFailure = "the avatar server cannot listen: " + m_avatar.startFailure();
        return false;
    }
    // The address is taken once the avatar server is listening, and under the lock because backend
    // requests may already be reading the Store.
    std::lock_guard<std::mutex> hold(m_store->lock);
    m_store->avatarBase = m_avatar.url("");
    return true;
}

// Finds the server that carries a named endpoint, or null when the table has no such name. The two
// callers treat null differently: setKnobs does nothing, serverOf falls back to the backend.
testsupport::LoopbackServer* AccountFake::rowServer(std::string const& endpoint) {
    for (Endpoint const& row : ENDPOINTS) {
        if (endpoint == row.name) {
            // The cast gives both branches of the conditional a common type, since the backend and
            // the XML servers are different classes.
            return row.server == Server::User
                       ? static_cast<testsupport::LoopbackServer*>(&m_backend)
                   : row.server == Server::Friends ? &m_friends
                                                   : &m_avatar;
        }
    }
    return nullptr;
}

void AccountFake::setKnobs(std::string const& endpoint, testsupport::Knobs knobs) {
    if (testsupport::LoopbackServer* const server = rowServer(endpoint))
        server->setKnobs(endpoint, std::move(knobs));
}

testsupport::LoopbackServer& AccountFake::serverOf(std::string const& endpoint) {
    testsupport::LoopbackServer* const server = rowServer(endpoint);
    // A name outside the table is taken to be one of the backend's own endpoints.
    return server ? *server : m_backend;
}

// A complete response written by hand: status 200 and an XML type, but no body at all. The xml
// helper can't produce this, as it puts the declaration in front of every body.
testsupport::Knobs AccountFake::emptyBody() {
    testsupport::Knobs knobs;
    knobs.raw =
        "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 0\r\n"
        "Connection: close\r\n\r\n";
    return knobs;
}

uint64_t AccountFake::addAccount(Account account) {
    std::lock_guard<std::mutex> hold(m_store->lock);
    // Returns the id the account really got, which differs from the wanted one when that was 0 or
    // in use.
    return m_store->add(std::move(account));
}

void AccountFake::befriend(uint64_t a, uint64_t b) {
    std::lock_guard<std::mutex> hold(m_store->lock);
    m_store->makeFriends(a, b);
}

void AccountFake::invite(uint64_t from, uint64_t to, std::string comment) {
    std::lock_guard<std::mutex> hold(m_store->lock);
    // Goes straight to the list, without the checks for blocks and friendship that inviteFriend
    // makes, so a test can set up any starting point.
    m_store->addInvitation(from, to, std::move(comment));
}

void AccountFake::block(uint64_t who, uint64_t blocked) {
    std::lock_guard<std::mutex> hold(m_store->lock);
    // Records the block alone. Unlike the blockUser endpoint, it leaves an existing friendship and
    // pending invitations in place.
    m_store->blocks.insert({who, blocked});
}

// Avatars get consecutive ids and places from 1: in a fresh state a gallery of 8 holds the ids 101
// to 108 with the orders 1 to 8. A count of 0 makes an empty gallery.
int AccountFake::addGallery(std::string const& name, std::string const& text, int count) {
    std::lock_guard<std::mutex> hold(m_store->lock);
    Store& s = *m_store;
    int const id = s.nextGalleryId++;
    s.galleries[id] = {id, name, text, galleryTime()};
    for (int i = 0; i < count; ++i) {
        int const avatarId = s.nextAvatarId++;
        s.avatars[avatarId] = {avatarId, id, i + 1};
    }
    return id;
}

void AccountFake::setAvatarOf(uint64_t account, int avatarId) {
    std::lock_guard<std::mutex> hold(m_store->lock);
    // An unknown account is ignored. The avatar's id isn't checked; with an id that names no
    // avatar, userAvatars shows the user without one.
    if (Store::Entry* const entry = m_store->find(account))
        entry->avatarId = avatarId;
}

void AccountFake::seedRivals(nlohmann::json const& leaderboardUsers) {
    // This call and addAccount below take the lock themselves, so seedRivals must not hold it yet;
    // it locks further down for the rest.
    int const gallery = addGallery(DEFAULT_GALLERY, "Runners", 8);
    std::vector<uint64_t> rivals;
    if (leaderboardUsers.is_array()) {
        for (Json const& user : leaderboardUsers) {
            std::string const name = field(user, "displayName");
            std::string handle = lower(name.substr(0, name.find(' ')));
            std::erase_if(handle,
                          [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
            // A name such as "!!!" leaves an empty handle, which couldn't serve as a user name, so
            // that user is skipped.
            if (name.empty() || handle.empty())
                continue;
            // Rivals have no password: nobody signs in as them.
            rivals.push_back(
                addAccount({0, field(user, "backendId"), handle + "@rivals.skyvault.test", "",
                            handle, name, field(user, "socialId")}));
        }
    }
    std::lock_guard<std::mutex> hold(m_store->lock);
    Store& s = *m_store;
    int avatarId = 0;
    // Hands out the new gallery's avatars in id order, one for each rival. Rivals beyond the
    // eighth stay without an avatar, and spare avatars are simply not used.
    for (auto const& [id, avatar] : s.avatars) {
        if (avatar.galleryId == gallery && avatarId < static_cast<int>(rivals.size()))
            s.find(rivals[static_cast<size_t>(avatarId++)])->avatarId = id;
    }
    // The first two rivals become friends of every newcomer and the third invites him. With a
    // single rival there is one friend and no inviter.
    s.welcomeFriends.assign(rivals.begin(), rivals.begin() + std::min<size_t>(2, rivals.size()));
    s.welcomeInviter = rivals.size() > 2 ? rivals[2] : 0;
}

std::vector<uint64_t> AccountFake::friendsOf(uint64_t account) const {
    std::lock_guard<std::mutex> hold(m_store->lock);
    return m_store->friendsOf(account);
}

std::vector<AccountFake::Report> AccountFake::reports() const {
    std::lock_guard<std::mutex> hold(m_store->lock);
    return m_store->reports;
}

Outbox& AccountFake::passwordMails() {
    return m_store->mails;
}

std::string AccountFake::encryptedTokenOf(uint64_t account) const {
    std::lock_guard<std::mutex> hold(m_store->lock);
    Store::Entry* const entry = m_store->find(account);
    // May create a token and its digest even though the method is const, because the constness of
    // the pointer doesn't extend to the Store behind it.
    return entry ? Store::encryptedToken(*entry) : std::string();
}

// Saves what has to survive a restart. Auth tokens, mails and the clear encrypted tokens are left
// out, while the digests are saved so that devices can sign in again with the tokens they hold. A
// new lasting field has to be added here and in loadState.
nlohmann::json AccountFake::saveState() const {
    std::lock_guard<std::mutex> hold(m_store->lock);
    Store const& s = *m_store;
    Json state = {{"nextAccountId", s.nextAccountId},
                  {"nextGalleryId", s.nextGalleryId},
                  {"nextAvatarId", s.nextAvatarId},
                  {"welcomeFriends", s.welcomeFriends},
                  {"welcomeInviter", s.welcomeInviter}};
    state["accounts"] = Json::array();
    for (auto const& [id, e] : s.accounts) {
        Account const& a = e.account;
        state["accounts"].push_back({{"id", a.id},
                                     {"backendId", a.backendId},
                                     {"email", a.email},
                                     {"userName", a.userName},
                                     {"displayName", a.displayName},
                                     {"socialId", a.socialId},
                                     {"salt", e.salt},
                                     {"passwordDigest", e.passwordDigest},
                                     {"tokenDigests", e.tokenDigests},
                                     {"facebookOptin", e.facebookOptin},
                                     {"discoverableByEmail", e.discoverableByEmail},
                                     {"showEmail", e.showEmail},
                                     {"globalOptin", e.globalOptin},
                                     {"thirdPartyOptin", e.thirdPartyOptin},
                                     {"privacy", e.privacy},
                                     {"avatarId", e.avatarId}});
    }
    // A set of pairs turns into an array of two-element arrays such as [[2,5],[3,5]], the form
    // loadState checks for.
    state["friendships"] = s.friendships;
    state["blocks"] = s.blocks;
    state["invitations"] = Json::array();
    for (Store::Invitation const& i : s.invitations)
        state["invitations"].push_back({{"from", i.from}, {"to", i.to}, {"comment", i.comment}});
    state["galleries"] = Json::array();
    for (auto const& [id, g] : s.galleries)
        state["galleries"].push_back(
            {{"id", id}, {"name", g.name}, {"text", g.text}, {"updated", g.updated}});
    state["avatars"] = Json::array();
    for (auto const& [id, a] : s.avatars)
        state["avatars"].push_back({{"id", id}, {"galleryId", a.galleryId}, {"order", a.order}});
    state["reports"] = Json::array();
    for (Report const& r : s.reports) {
        state["reports"].push_back({{"from", r.from},
                                    {"target", r.target},
                                    {"message", r.message},
                                    {"country", r.country},
                                    {"language", r.language}});
    }
    return state;
}

// Adds a saved state to the present one: accounts, galleries and avatars with the same id are
// replaced, friendships, blocks and invitations are merged, and reports are appended. Missing or
// wrongly typed parts fall back to defaults, and a state that isn't an object changes nothing.
void AccountFake::loadState(nlohmann::json const& state) {
    if (!state.is_object())
        return;
    // Returns a copy, which the range loops below keep alive while they run. A missing key gives
    // an empty array, so its loop does nothing.
    auto listOf = [&state](char const* key) {
        return state.contains(key) && state[key].is_array() ? state[key] : Json::array();
    };
    // Goes through text, so 12 and "12" both read as 12, and a missing or unreadable value as 0.
    auto number = [](Json const& object, char const* key) { return idOf(field(object, key)); };
    auto boolean = [](Json const& object, char const* key, bool otherwise) {
        return object.contains(key) && object[key].is_boolean() ? object[key].get<bool>()
                                                                : otherwise;
    };
    std::lock_guard<std::mutex> hold(m_store->lock);
    Store& s = *m_store;
    for (Json const& a : listOf("accounts")) {
        Store::Entry e;
        e.account = {number(a, "id"),      field(a, "backendId"),   field(a, "email"),   "",
                     field(a, "userName"), field(a, "displayName"), field(a, "socialId")};
        // An entry without a usable id is dropped, since 0 means "no account" throughout.
        if (e.account.id == 0)
            continue;
        e.salt = field(a, "salt");
        e.passwordDigest = field(a, "passwordDigest");
        e.tokenDigests = listField(a, "tokenDigests");
        e.facebookOptin = field(a, "facebookOptin");
        e.discoverableByEmail = boolean(a, "discoverableByEmail", true);
        e.showEmail = boolean(a, "showEmail", false);
        e.globalOptin = boolean(a, "globalOptin", false);
        e.thirdPartyOptin = boolean(a, "thirdPartyOptin", false);
        e.privacy = field(a, "privacy") == "NoOne" ? "NoOne" : "Everyone";
        e.avatarId = static_cast<int>(number(a, "avatarId"));
        // Raised for each account, so a later registration can't be given an id that is already
        // loaded.
        s.nextAccountId = std::max(s.nextAccountId, e.account.id + 1);
        s.accounts[e.account.id] = std::move(e);
    }
    for (char const* key : {"friendships", "blocks"}) {
        auto& pairs = std::string(key) == "blocks" ? s.blocks : s.friendships;
        for (Json const& p : listOf(key)) {
            // Takes just pairs of unsigned numbers; anything else is skipped, since a get on the
            // wrong type would throw.
            if (p.is_array() && p.size() == 2 && p[0].is_number_unsigned() &&
                p[1].is_number_unsigned())
                pairs.insert({p[0].get<uint64_t>(), p[1].get<uint64_t>()});
        }
    }
    for (Json const& i : listOf("invitations"))
        s.addInvitation(number(i, "from"), number(i, "to"), field(i, "comment"));
    for (Json const& g : listOf("galleries")) {
        int const id = static_cast<int>(number(g, "id"));
        s.galleries[id] = {id, field(g, "name"), field(g, "text"), field(g, "updated")};
        // The counter is worked out from the ids themselves: loading gallery 3 makes the next new
        // one at least 4, so that addGallery doesn't overwrite it. The avatars below do the same.
        s.nextGalleryId = std::max(s.nextGalleryId, id + 1);
    }
    for (Json const& a : listOf("avatars")) {
        int const id = static_cast<int>(number(a, "id"));
        s.avatars[id] = {id, static_cast<int>(number(a, "galleryId")),
                         static_cast<int>(number(a, "order"))};
        s.nextAvatarId = std::max(s.nextAvatarId, id + 1);
    }
    for (Json const& r : listOf("reports")) {
        s.reports.push_back({number(r, "from"), number(r, "target"), field(r, "message"),
                             field(r, "country"), field(r, "language")});
    }
    // Cleared first, so the saved friends replace those seedRivals may have set instead of joining
    // them.
    s.welcomeFriends.clear();
    for (std::string const& id : listField(state, "welcomeFriends"))
        s.welcomeFriends.push_back(idOf(id));
    s.welcomeInviter = number(state, "welcomeInviter");
    // Takes the larger of the two, so a saved counter that is missing or too low can't pull the
    // next id back below a loaded account.
    s.nextAccountId = std::max<uint64_t>(s.nextAccountId, number(state, "nextAccountId"));
}

}  // namespace peers
