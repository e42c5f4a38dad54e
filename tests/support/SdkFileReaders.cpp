/*
 * Pairs sample inputs with readers that put arbitrary bytes through the parsers of the SDK and the
 * platform layer. A seed function builds one sample, often with the program's own writers, and the
 * reader in the same table row takes that sample or any damaged form of it and drops what was
 * parsed. The reply readers point the global controller at one of their own and put the old one
 * back afterwards. sdkFileReaders hands out the table, and writeReaderSeeds saves each row's seed
 * to disk with the row number in front.
 */
#include "support/SdkFileReaders.h"

#include "content/TrackingDbWriter.h"
#include "content/Utf16TextWriter.h"
#include "content/ZipWriter.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/gl/PngWriter.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"
#include "platform/ui/WebView.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreStore.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/TrackingStore.h"
#include "sdk/core/ZipUtility.h"
#include "sdk/screens/PRXController.h"
#include "sdk/screens/PRXLogin.h"
#include "sdk/screens/PRXOfflinePage.h"
#include "support/GameFolders.h"
#include "support/RecordArchives.h"
#include "support/SocialCacheReaders.h"
#include "support/TempDir.h"
#include "support/TrackingSdk.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {
namespace {

// The player's user defaults as the program writes them: nested containers, every scalar
// kind and texts beyond ASCII (which a binary plist stores as UTF-16).
std::vector<uint8_t> userDefaultsSeed(platform::PropertyListFormat format) {
    using platform::Value;
    Value defaults = Value::dictionary();
    defaults.set("APP_VERSION", Value("1.0.2"));
    defaults.set("corvidLaunchCount", Value(3));
    defaults.set("musicVolume", Value(0.75));
    defaults.set("shown", Value(true));
    defaults.set("playerName", Value("R\xC3\xA9mi \xE2\x82\xAC"));
    // The half second makes the date a fraction, so a format that keeps whole seconds would lose
    // part of it.
    defaults.set("launched", Value(Value::Date{1300000000.5}));
    // The 0 and 255 make this data that could not pass as plain text.
    defaults.set("token", Value(Value::Bytes{1, 2, 3, 0, 255}));
    Value recent = Value::array();
    recent.append(Value("level 2"));
    recent.append(Value(int64_t{-7}));
    Value nested = Value::dictionary();
    nested.set("\xC3\xBC", Value(false));
    // nested is moved into the array, so it has to be filled before this line; recent is moved
    // into the defaults in the same way.
    recent.append(std::move(nested));
    defaults.set("recent", std::move(recent));
    std::optional<std::string> const bytes = platform::serializePropertyList(defaults, format);
    // A failed serialization gives an empty seed, not an error.
    return bytes ? std::vector<uint8_t>(bytes->begin(), bytes->end()) : std::vector<uint8_t>{};
}

// The table holds plain functions without arguments, so each format needs a function of its own.
std::vector<uint8_t> xmlDefaultsSeed() {
    return userDefaultsSeed(platform::PropertyListFormat::Xml);
}

std::vector<uint8_t> binaryDefaultsSeed() {
    return userDefaultsSeed(platform::PropertyListFormat::Binary);
}

void readPropertyList(std::vector<uint8_t> const& bytes) {
    // The view points into the caller's bytes without copying them, so it is good only during this
    // call.
    platform::parsePropertyList(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

// The SDK exchange's reply handling. Layout: flags (bit 0 a store download, bit 1 resuming
// kept bytes, bit 2 the exchange fails instead of ending), the status (two bytes, big-endian),
// the kept length, the content type and the Content-Range (each a length byte and text), and
// the body. The exchange has used up its retries, so nothing goes back to the network.
std::vector<uint8_t> sdkReplySeed() {
    std::string const type = "application/octet-stream";
    std::string const range = "bytes 4-11/12";
    // Flags 0x03 mean a store download that resumes. Status 206 is HTTP's Partial Content, and the
    // 4 kept bytes agree with a Content-Range that starts at byte 4. The type has 24 characters
    // and the range 13, so both lengths fit in their single byte.
    std::vector<uint8_t> bytes = {0x03, 0x00, 206, 4, static_cast<uint8_t>(type.size())};
    bytes.insert(bytes.end(), type.begin(), type.end());
    bytes.push_back(static_cast<uint8_t>(range.size()));
    bytes.insert(bytes.end(), range.begin(), range.end());
    // White space at both ends and a two-byte character give the text handling more than plain
    // ASCII to work on.
    std::string const body = " \n{\"a\":\"\xC3\xA9\"}\r\n";
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

void readSdkReply(std::vector<uint8_t> const& bytes) {
    // The loop and the controller are built once and serve every later call, so whatever an input
    // leaves in the controller has to be cleared before returning.
    static platform::RunLoop loop;
    static CoreController controller(loop);
    CoreController* const before = mtxController;
    mtxController = &controller;
    size_t at = 0;
    auto take = [&](size_t count) {
        // The count is cut to the bytes that remain, so a length byte larger than the input gives
        // a shorter text. With 3 bytes left, take(200) returns 3 and the next take returns an
        // empty text.
        size_t const n = std::min(count, bytes.size() - at);
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        return text;
    };
    // Past the end this reads as 0, so even an empty input gives a full set of fields.
    auto byte = [&]() -> uint8_t { return at < bytes.size() ? bytes[at++] : 0; };
    uint8_t const flags = byte();
    long const status = (long{byte()} << 8) | byte();
    size_t const kept = byte();
    std::string const type = take(byte());
    std::string const range = take(byte());
    // Asking for the size of the whole input is more than can remain, so this takes all that is
    // left.
    std::string const body = take(bytes.size());
    // The download state is shared by the whole program; it starts fresh here and is reset again
    // at the end, so kept bytes do not pass from one input to the next.
    downloadState() = DownloadState{};
    // The content of the kept bytes is only filler. Their number comes from a single byte, so it
    // is at most 255.
    if (kept > 0)
        downloadState().dCachedData = platform::Value::Bytes(kept, 0x5A);
    {
        // The inner block destroys the exchange while this controller is still the global one,
        // before its queue is cleared and the old controller comes back.
        CoreNetwork exchange;
        exchange.networkState = (flags & 1) ? 13 : 22;
        exchange.resumingDownload = (flags & 2) != 0;
        exchange.startingByteIdx = static_cast<int>(kept);
        exchange.noofAttempts = CoreNetwork::kMaxDownloadRetries;
        exchange.didReceiveResponse(status, type, range);
        // The body arrives in two pieces, as it may from a network, so the exchange has to join
        // them. A body of 5 bytes comes as 2 and 3, and an empty one as two empty pieces.
        exchange.didReceiveData(std::string_view(body).substr(0, body.size() / 2));
        exchange.didReceiveData(std::string_view(body).substr(body.size() / 2));
        if (flags & 4)
            exchange.didFailWithError(platform::HttpFailure{});
        else
            exchange.connectionDidFinishLoading();
    }
    // Both helpers are also called directly, so they see each input whatever path the exchange
    // took.
    CoreNetwork::parseContentRange(range);
    CoreNetwork::replyText(body);
    controller.responseQ.clear();
    downloadState() = DownloadState{};
    mtxController = before;
}

std::vector<uint8_t> jsonSeed() {
    std::string const text =
        R"({"resultCode":0,"list":[1,-2.5e3,true,null,"\u00e9\ud83d\ude00"],"o":{"k":{}}})";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void readJson(std::vector<uint8_t> const& bytes) {
    // What parses is written out again, so the writer also meets every shape of value the parser
    // lets through.
    std::optional<platform::Value> const value = platform::parseJson(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    if (value)
        platform::writeJson(*value);
}

// A reply holding a value for every key the identity and director replies read.
std::vector<uint8_t> sdkJsonReplySeed() {
    // The adjacent literals join into one JSON object. A single seed serves all the request types,
    // so each handler also finds keys meant for the others.
    std::string const text =
        R"({"resultCode":0,"hwId":7001,"PRXId":1,"sellId":4101,"productId":4102,)"
        R"("bundleId":"b","uid":"a& b","byPass":false,"isAnon":true,"encryptedToken":"t",)"
        R"("userId":"5","enabled":true,"authSrc":["fb"],"displayName":"R","appUpgrade":2,)"
        R"("serverData":[{"key":"meridian.m2u","value":"https://m2u.example"}],)"
        R"("pollIntervals":[{"key":"badgePollInterval","value":60}],"userMessage":"hi"})";
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The reply handler of one request type on arbitrary reply text, on a controller of its own;
// the settings a reply changes are put back afterwards.
template <int Type>
void readSdkJsonReply(std::vector<uint8_t> const& bytes) {
    // Each Type is a separate instance of the template with its own loop, controller and record,
    // so handlers of different types share none of these three.
    static platform::RunLoop loop;
    static CoreController controller(loop);
    static CoreUserInfo record;
    CoreController* const beforeController = mtxController;
    CoreUserInfo* const beforeRecord = mtxUserInfo;
    // This has to be a copy: the reply can change the bases in place, and the copy is what puts
    // them back below.
    ServerBases const bases = currentServerBases();
    mtxController = &controller;
    mtxUserInfo = &record;
    // A user id keeps the director reply from asking for one (that would read the device id).
    record = CoreUserInfo{};
    record.m_QKUID = "1";
    controller.iReturnState = 0;
    // The reply handler and then the error handler run for every input, so the error path starts
    // from whatever state the reply left.
    NetworkHandler_CallBack(Type, std::string(bytes.begin(), bytes.end()), 1, kModuleIdFlag | 3, 0,
                            "");
    NetworkHandler_ErrorCallBack(Type, 1, 0, 0);
    // Requests the handlers queued are dropped here; the controller is static, so they would
    // otherwise still be waiting at the next input.
    controller.requestsQ.clear();
    currentServerBases() = bases;
    gGetDirectionUpdateTime.reset();
    mtxController = beforeController;
    mtxUserInfo = beforeRecord;
}

// The record encodes itself, so the seed keeps in step with the fields encodeWithCoder writes. If
// archiving fails the seed is empty.
std::vector<uint8_t> userRecordSeed() {
    CoreUserInfo record;
    record.m_QKUID = "50001";
    record.m_ItemsLastUpdatedTime = 10.0;
    record.m_EventsCounter.set("20000", "1");
    record.m_ExcludedMessageIds.append("3");
    std::string const bytes =
        platform::archivedData(record.encodeWithCoder().object()).value_or("");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void readUserRecord(std::vector<uint8_t> const& bytes) {
    // Three stages, each reached only if the one before succeeds: the archive is unpacked, its
    // root is opened under the current or the older class name, and the fields are decoded.
    std::optional<platform::Value> const root = platform::unarchivedRoot(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    if (!root)
        return;
    std::optional<platform::KeyedDecoder> const decoder = platform::KeyedDecoder::open(
        *root, {CoreUserInfo::kClassName, CoreUserInfo::kOlderClassName});
    if (decoder)
        CoreUserInfo::initWithCoder(*decoder);
}

// A products file with the record, one item and one category's badges.
std::vector<uint8_t> productsFileSeed() {
    CoreUserInfo record;
    record.m_QKUID = "50001";
    MTXProduct item;
    item.m_Title = "Night Roofs";
    item.m_ProdIdentifier = "com.example.pack1";
    platform::Value catalogue = platform::Value::dictionary();
    // The same id, 4101, is the catalogue key here and the entry in the badge list below, so the
    // badge points at a listed product.
    catalogue.set("4101", item.encodeWithCoder().object());
    platform::Value ids = platform::Value::array();
    ids.append(platform::Value("4101"));
    platform::Value badges = platform::Value::dictionary();
    badges.set("new", std::move(ids));
    // The three parts go in as record, catalogue and badges, with nothing but their position to
    // tell them apart, so the order must stay.
    platform::Value root = platform::Value::array();
    root.append(record.encodeWithCoder().object());
    root.append(std::move(catalogue));
    root.append(std::move(badges));
    std::string const bytes = platform::archivedData(root).value_or("");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void readProductsFile(std::vector<uint8_t> const& bytes) {
    DecodeProductsData(std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> openedUrlSeed() {
    // Besides plain pairs the query has an escaped space, a key with no value, and a value that
    // itself contains an equals sign.
    std::string const text = "qk4101://challenge?id=7&from=a%20b&flag&x=1=2";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void readOpenedUrl(std::vector<uint8_t> const& bytes) {
    CoreParseUrlToDictionary(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
}

std::vector<uint8_t> meridianDateSeed() {
    std::string const text = "2024-12-30T23:59Z";
    return std::vector<uint8_t>(text.begin(), text.end());
}

void readMeridianDate(std::vector<uint8_t> const& bytes) {
    std::string const text(bytes.begin(), bytes.end());
    // The text is parsed to a time and the result is formatted back, so the formatter also gets
    // whatever the parser returns for a text that is no date.
    GetUTCDateINStringFormat(GetDateFromMeridianDateTimeStr(text));
    double seconds = 0;
    // The first 8 bytes are also taken as a raw double, which lets infinities, NaN and huge times
    // reach the formatter. A shorter input fills only part of the number and the rest stays 0. The
    // check for empty input is needed because data() may then be null, which memcpy does not
    // allow.
    if (!bytes.empty())
        std::memcpy(&seconds, bytes.data(), std::min(bytes.size(), sizeof seconds));
    GetUTCDateINStringFormat(seconds);
}

std::vector<uint8_t> zipPackSeed() {
    // Parentheses matter here: they give 3000 letters, where braces would give a text of two
    // characters.
    std::string const text(3000, 'q');
    return content::writeZip(
               {{"Pack/Level.bin", std::vector<uint8_t>(text.begin(), text.end()), true, {}},
                {"empty.txt", {}, false, {}}})
        .bytes;
}

// A store pack's member by name, with a small cap so a mutated size cannot ask for much.
void readZipPack(std::vector<uint8_t> const& bytes) {
    ZipUtil zip;
    // The seed stores this member as Pack/Level.bin, so finding it takes a lookup that ignores
    // case. The cap is 1048576 bytes, well above the 3000 the seed needs.
    zip.GetFileData(bytes, "pack/level.bin", 1u << 20);
}

// A page as the screens load them: styles, a link, a picture, a script that never runs.
std::vector<uint8_t> webPageSeed() {
    // Quoted and unquoted attributes, a br without an end tag and a style with quotes inside
    // quotes stand side by side, so damage can start from any of these forms.
    std::string const page =
        "<html><head><title>t</title><script>document.write('x')</script></head>"
        "<body style=\"font: 45px 'Arial', sans-serif; color: #666666\"><h1>Terms</h1>"
        "<p align=center>I agree to the <a href=\"http://eula\">QK License</a><br>"
        "<b>bold</b> <font color=red>red</font> <img src=\"pic.png\"></p></body></html>";
    return {page.begin(), page.end()};
}

void readWebPage(std::vector<uint8_t> const& bytes) {
    std::string_view const html(reinterpret_cast<char const*>(bytes.data()), bytes.size());
    platform::ui::layoutHtml(html, 300, "http://catalogue.example/page/");
}

// The more-games catalogue's strings file (UTF-16 JSON) read through the catalogue's lookup.
std::vector<uint8_t> catalogueStringsSeed() {
    std::vector<uint8_t> bytes;
    std::string error;
    // The list for fr comes first and is empty, and fr is the language readCatalogueStrings asks
    // for, so the lookup starts from a language with no strings.
    content::writeUtf16Text(
        R"({"strings":[{"fr":[]},{"en":[{"MoreStr":"More","GamesStr":"Games \u00e9"}]}]})", bytes,
        error);
    return bytes;
}

void readCatalogueStrings(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    std::string const path = folders.bundle().file("strings.json");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the lookup opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    PRXController::getFileContents(path, "strings", "fr");
}

// The catalogue's two archives: the cached page and the logged-in flag.
std::vector<uint8_t> catalogueArchiveSeed() {
    std::string const bytes =
        platform::archivedData(platform::Value("<html><body>page</body></html>")).value_or("");
    return {bytes.begin(), bytes.end()};
}

void readCatalogueArchives(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    std::string const text(bytes.begin(), bytes.end());
    // The same bytes are stored under both names before anything is loaded, so the page and the
    // flag are each read from this input. The state they leave is released at the end, ready for
    // the next input.
    SavePreferences(text, "cachedPage", true);
    SavePreferences(text, "loggedIn", false);
    MTXPRX_StartUp();
    PRXLogin::loadLoginFlag();
    ReleaseMoreGamesState();
}

// The catalogue page turned into its offline copy, then laid out lending only its pictures.
void readCataloguePage(std::vector<uint8_t> const& bytes) {
    std::string const page(bytes.begin(), bytes.end());
    // The list gives the second picture with a plain &, while the seed page writes it as &amp;, so
    // the two match only once the entity is decoded.
    PRXOfflineCopy const copy =
        PRXMakeOfflineCopy(page, "http://x.test/a.png,http://x.test/b?c=1&d=2");
    platform::ui::layoutHtml(copy.page, 300, {}, std::string("/nonexistent"),
                             [](std::string_view name) { return PRXIsLendablePicture(name); });
}

std::vector<uint8_t> cataloguePageSeed() {
    // Two pictures are on the list readCataloguePage passes, while the background picture and the
    // link are not, so the rewrite meets both kinds of address.
    std::string const page =
        "<html><body><div style=\"background-image:url('http://x.test/bg.png?a=1&amp;b=2')\">"
        "<img src=\"http://x.test/a.png\"><img src=\"http://x.test/b?c=1&amp;d=2\">"
        "<a href=\"http://x.test/g?p=1&amp;sb=3\">Get</a></div></body></html>";
    return {page.begin(), page.end()};
}

std::vector<uint8_t> feedRecordSeed() {
    // front() needs at least one archive in the list, as back() does in messageRecordSeed. Both
    // seeds go to the same reader.
    std::string const archive = feedRecordArchives().front();
    return {archive.begin(), archive.end()};
}

std::vector<uint8_t> messageRecordSeed() {
    std::string const archive = messageRecordArchives().back();
    return {archive.begin(), archive.end()};
}

std::vector<uint8_t> trackingTableSeed() {
    return content::trackingDatabase(trackingRows(20, "a"));
}

// The bytes as the tracking table's file in the caches folder and as the bundle's copy it is
// made from; every operation of the store then runs on them.
void readTrackingTable(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    sdk::TrackingStore store;
    // CreateDB runs first, and only then is the path asked for and the file there replaced.
    store.CreateDB();
    // An empty path is skipped, since there would be no file to write.
    for (std::string const& path : {store.dbPath(), folders.bundle().file("trackingdb.sqlite")}) {
        if (path.empty())
            continue;
        // Each file is cut to nothing before writing, so no tail of the real table stays behind a
        // shorter input, and it is closed at the end of the statement, before the store reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<char const*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Called once both files are replaced and before the first operation, so that the operations
    // do not rest on the earlier CreateDB.
    store.markDatabaseNotCreated();
    platform::Value record = platform::Value::dictionary();
    record.set("session", "b");
    record.set("eventType", "1");
    record.set("step", "1");
    platform::Value records = platform::Value::array();
    records.append(record);
    (void)store.GetCount();
    // The insert comes first, so there is a row to select even if the input's table is empty but
    // usable. The two selects follow one another with no delete between them, so the second runs
    // on the state the first left; forgetBatch comes only after the deletes.
    store.InsertEvents(records);
    (void)store.SelectEvents(30);
    (void)store.SelectEvents(30);
    store.DeleteEvents(1);
    store.DeletePostedEvents();
    store.forgetBatch();
    (void)store.GetCount();
}

// A small gradient with see-through corners, as straight-alpha RGBA rows.
std::vector<uint8_t> gradientRgba(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool const corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
            // Dividing by the width and not by width - 1 keeps the values below 255: in a row of
            // 13 the last pixel has 12 * 255 / 13 = 235. The width and height must be above 0.
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 255 / width),
                                     static_cast<uint8_t>(y * 255 / height), 128,
                                     static_cast<uint8_t>(corner ? 0 : 255)});
        }
    }
    return rgba;
}

std::vector<uint8_t> pngPictureSeed() {
    TempDir folder;
    std::string const path = folder.file("seed.png");
    // The PNG writer works on a path, so the picture goes through a file in a temporary folder and
    // is read back. If writing fails the seed is empty.
    if (!platform::writePng(path, 13, 11, gradientRgba(13, 11)))
        return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> jpegPictureSeed() {
    // JPEG codes pixels in blocks of at least 8 by 8, so a picture of 19 by 9 has partly filled
    // blocks at its right and bottom edges.
    std::vector<uint8_t> const rgba = gradientRgba(19, 9);
    platform::Bitmap bitmap;
    bitmap.width = 19;
    bitmap.height = 9;
    for (size_t at = 0; at < rgba.size(); at += 4)
        bitmap.pixels.push_back(uint32_t{rgba[at + 2]} | uint32_t{rgba[at + 1]} << 8 |
                                uint32_t{rgba[at]} << 16 | uint32_t{0xFF} << 24);
    std::string const file = platform::encodeJpeg(bitmap, 95);
    return {file.begin(), file.end()};
}

// Downloaded picture bytes as the picture caches take them: decoded, and what decodes kept as
// the cache's JPEG file and read back.
void readPicture(std::vector<uint8_t> const& bytes) {
    // Bytes that do not decode give an empty bitmap, and the return below keeps that from the
    // encoder.
    platform::Bitmap const picture = platform::decodeImage(bytes.data(), bytes.size());
    if (picture.empty())
        return;
    std::string const kept = platform::encodeJpeg(picture, 90);
    (void)platform::decodeImage(reinterpret_cast<uint8_t const*>(kept.data()), kept.size());
}

// A row's place is its selector: writeReaderSeeds puts it in the first byte of the seed file. New
// rows belong at the end, since one in the middle would make saved seeds select a different
// reader. The name becomes the file name, so it must be unique and contain no slash.
constexpr GameDataReader SDK_READERS[] = {
    {"UserDefaults.plist (XML)", xmlDefaultsSeed, readPropertyList},
    {"UserDefaults.plist (binary)", binaryDefaultsSeed, readPropertyList},
    {"SDK exchange reply", sdkReplySeed, readSdkReply},
    {"JSON text", jsonSeed, readJson},
    {"SDK user-id reply", sdkJsonReplySeed, readSdkJsonReply<3>},
    {"SDK anonymous user-id reply", sdkJsonReplySeed, readSdkJsonReply<4>},
    {"SDK latest user-id reply", sdkJsonReplySeed, readSdkJsonReply<5>},
    {"SDK encrypted-token reply", sdkJsonReplySeed, readSdkJsonReply<6>},
    {"SDK director reply", sdkJsonReplySeed, readSdkJsonReply<8>},
    {"SDK tracking switches reply", sdkJsonReplySeed, readSdkJsonReply<10>},
    {"SDK push-token reply", sdkJsonReplySeed, readSdkJsonReply<11>},
    {"SDK social-switch reply", sdkJsonReplySeed, readSdkJsonReply<25>},
    {"SDK profile reply", sdkJsonReplySeed, readSdkJsonReply<34>},
    {"SDK module reply", sdkJsonReplySeed, readSdkJsonReply<72>},
    {"SDK store catalogue reply", sdkJsonReplySeed, readSdkJsonReply<26>},
    {"SDK store category reply", sdkJsonReplySeed, readSdkJsonReply<37>},
    {"SDK store badge reply", sdkJsonReplySeed, readSdkJsonReply<38>},
    {"SDK user record (keyed archive)", userRecordSeed, readUserRecord},
    {"SDK products file (mtxprods)", productsFileSeed, readProductsFile},
    {"SDK opened URL", openedUrlSeed, readOpenedUrl},
    {"SDK date texts", meridianDateSeed, readMeridianDate},
    {"SDK store pack (zip member by name)", zipPackSeed, readZipPack},
    {"Web page (HTML)", webPageSeed, readWebPage},
    {"Catalogue strings file (UTF-16 JSON)", catalogueStringsSeed, readCatalogueStrings},
    {"Catalogue archives (cachedPage, loggedIn)", catalogueArchiveSeed, readCatalogueArchives},
    {"Catalogue page rewrite", cataloguePageSeed, readCataloguePage},
    {"SDK social cache (tesselCache)", socialCacheSeed, readSocialCache},
    {"SDK user dictionary", userDictionarySeed, readUserDictionary},
    {"SDK profile reply (profile record)", profileReplySeed, readProfileReply},
    {"SDK feed, game and entitlement records (keyed archives)", feedRecordSeed, readRecordArchive},
    {"SDK message, banner and user records (keyed archives)", messageRecordSeed, readRecordArchive},
    {"SDK tracking table (SQLite file)", trackingTableSeed, readTrackingTable},
    {"Picture bytes (PNG)", pngPictureSeed, readPicture},
    {"Picture bytes (JPEG)", jpegPictureSeed, readPicture},
};

}  // namespace

std::span<GameDataReader const> sdkFileReaders() {
    // The table has static storage, so the span stays valid for the whole run.
    return SDK_READERS;
}

// Writes one file per row and returns 0, or 1 at the first that fails, leaving the earlier files
// in place. The folder must already exist, as opening a stream does not create it.
int writeReaderSeeds(std::span<GameDataReader const> readers, char const* folder) {
    for (size_t row = 0; row < readers.size(); ++row) {
        std::vector<uint8_t> const seed = readers[row].seed();
        std::ofstream out(std::string(folder) + "/" + readers[row].name, std::ios::binary);
        // One byte holds the row, so rows stay distinct only while the table has at most 256.
        char const selector = static_cast<char>(row);
        out.write(&selector, 1);
        out.write(reinterpret_cast<char const*>(seed.data()),
                  static_cast<std::streamsize>(seed.size()));
        // A file that could not be opened is also caught here, since writes to such a stream leave
        // it failed.
        if (!out)
            return 1;
    }
    return 0;
}

}  // namespace testsupport
