/*
 * Finds the bundle's locales, picks the current one and serves texts by id from string pools. The
 * constructor fills the locale list, which then stays fixed, so a position in it can serve as the
 * slot number in every pool. Texts come in through loadStrings, are stored with setStringPool and
 * are looked up by getString, which splits the id with the masks of setStringIdBits. Set the bit
 * count before storing pools, because both storing and lookup depend on it. Failed loads give
 * empty arrays and failed lookups the shared empty text.
 */
#include "text/LocaleManager.h"

#include "microedition/DataInputStream.h"
#include "microedition/System.h"
#include "microedition/iphone/File.h"
#include "microedition/iphone/FileInputStreamIPhone.h"
#include "platform/foundation/Localizations.h"
#include "text/TextFiles.h"

#include <cstring>
#include <memory>

namespace {

// Guards only the pointer to the manager, not the work callers do with it afterwards.
std::mutex g_instanceMutex;
std::unique_ptr<LocaleManager> g_instance;

// The smallest text a string file can hold: its 16-bit byte count.
constexpr int MIN_TEXT_BYTES = 2;
constexpr int START_ID_BITS = 16;

}  // namespace

LocaleManager* LocaleManager::getInstance() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_instance)
        g_instance = std::make_unique<LocaleManager>();
    return g_instance.get();
}

void LocaleManager::reload() {
    // Built before the lock is taken, so getInstance does not wait while the bundle is scanned.
    // The assignment below destroys the old manager.
    auto fresh = std::make_unique<LocaleManager>();
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance = std::move(fresh);
}

midp::String* LocaleManager::emptyString() {
    // The extra reference is never given back, so callers that take and drop their own cannot
    // bring the count to zero and free the shared text.
    static midp::String* const empty = [] {
        auto* text = new midp::String();
        midp::INCREF(text);
        return text;
    }();
    return empty;
}

LocaleManager::LocaleManager() {
    for (std::string const& name : platform::bundleLocalizations()) {
        midp::ReferenceCountedPointer<midp::String> const text(midp::String::fromUTF8(name));
        bool known = false;
        // A name the bundle reports twice is listed once; getLocaleIndex returns the first equal
        // name, so a second entry could not be reached by name.
        for (int i = 0; i < m_locales.size() && !known; ++i)
            known = m_locales.elementAt(i)->equals(text.get());
        if (!known)
            m_locales.addElement(text);
    }
    setStringIdBits(START_ID_BITS);
    midp::ReferenceCountedPointer<midp::String> const key(new midp::String("microedition.locale"));
    midp::ReferenceCountedPointer<midp::String> const device(midp::System::getProperty(key));
    // The device's language wins, then the first locale listed. With an empty list this stays
    // null, setLocale ignores it and the current index remains -1.
    midp::String* chosen = getSupportedLang(device);
    if (!chosen && m_locales.size() > 0)
        chosen = m_locales.elementAt(0);
    setLocale(chosen);
}

LocaleManager::~LocaleManager() = default;

void LocaleManager::setStringIdBits(int bits) {
    // At least one bit is left for the pool number: 30 index bits still allow pools 0 and 1, while
    // 31 would leave none.
    if (bits < 1 || bits > 30)
        return;
    m_stringIdBits = bits;
    m_indexMask = (1u << bits) - 1;
    // The sign bit belongs to neither mask. With 16 bits the index mask is 0xFFFF and the pool
    // mask 0x7FFF0000.
    m_poolMask = 0x7FFFFFFFu & ~m_indexMask;
}

midp::ReferenceCountedPointer<midp::String> LocaleManager::getLocale() const {
    std::lock_guard<std::mutex> lock(m_localeMutex);
    return m_locale;
}

midp::array<midp::ReferenceCountedPointer<midp::String>> LocaleManager::getSupportedLocales()
    const {
    midp::array<midp::ReferenceCountedPointer<midp::String>> names(m_locales.size());
    for (int i = 0; i < names.length; ++i)
        names[i] = m_locales.elementAt(i);
    return names;
}

int LocaleManager::getLocaleIndex(midp::String* locale) const {
    midp::ReferenceCountedHardReference hold(locale);
    // Null reads the atomic index without the mutex. setLocale also relies on this method before
    // it takes that mutex, which is not recursive, so locking here would need care.
    if (!locale)
        return m_localeIndex.load();
    for (int i = 0; i < m_locales.size(); ++i) {
        if (m_locales.elementAt(i)->equals(locale))
            return i;
    }
    return -1;
}

// Each supported name is compared by its first two letters when it is longer (zh_TW), whole
// otherwise (de); the first in list order that the device's name starts with wins.
midp::String* LocaleManager::getSupportedLang(midp::String* systemLocale) const {
    midp::ReferenceCountedHardReference hold(systemLocale);
    if (!systemLocale)
        return nullptr;
    for (int i = 0; i < m_locales.size(); ++i) {
        midp::String* const name = m_locales.elementAt(i);
        // A listed zh_TW is cut to zh, so a device set to zh_CN selects it too. When two listed
        // names share their first two letters, the earlier one is chosen.
        midp::ReferenceCountedPointer<midp::String> const prefix(
            name->length() >= 3 ? name->substring(0, 2) : name);
        if (systemLocale->startsWith(prefix))
            return name;
    }
    return nullptr;
}

void LocaleManager::setLocale(midp::String* locale) {
    midp::ReferenceCountedHardReference hold(locale);
    if (!locale)
        return;
    int const index = getLocaleIndex(locale);
    if (index < 0)
        return;
    std::lock_guard<std::mutex> lock(m_localeMutex);
    m_locale = locale;
    m_localeIndex.store(index);
}

midp::InputStream* LocaleManager::getLocalizedResourceAsStream(midp::String* name,
                                                               midp::String* locale) const {
    midp::ReferenceCountedHardReference holdName(name);
    midp::ReferenceCountedHardReference holdLocale(locale);
    // A counted reference rather than a bare pointer, so the name stays alive if another thread
    // switches locale during the call.
    midp::ReferenceCountedPointer<midp::String> const current =
        locale ? midp::ReferenceCountedPointer<midp::String>(locale) : getLocale();
    midp::ReferenceCountedPointer<midp::String> const path(
        midp::File::getLocalizedFilename(name, current));
    if (!path)
        return nullptr;
    auto* const stream = new midp::FileInputStreamIPhone(path);
    if (!stream->loadSuccessful()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

LocaleManager::Strings LocaleManager::loadStrings(midp::String* name, midp::String* locale) const {
    // A missing file is an empty pool, like a bad one.
    midp::ReferenceCountedPointer<midp::InputStream> const stream(
        getLocalizedResourceAsStream(name, locale));
    return stream ? readStrings(stream) : Strings();
}

// The data holds the identifier, a header text read only to get past it, a 32-bit count, and then
// for each text a 16-bit byte count followed by its UTF-8 bytes. The result is either every text
// or an empty array, never a part.
LocaleManager::Strings LocaleManager::readStrings(midp::InputStream* in) {
    if (!in)
        return Strings();
    midp::ReferenceCountedPointer<midp::DataInputStream> const data(new midp::DataInputStream(in));
    signed char identifier[sizeof textfiles::IDENTIFIER] = {};
    data->readFully(identifier, static_cast<int>(sizeof identifier));
    if (data->eofExceptionThrown() ||
        std::memcmp(identifier, textfiles::IDENTIFIER, sizeof identifier) != 0)
        return Strings();
    midp::ReferenceCountedPointer<midp::String> const header(data->readUTF());
    // Even an empty text takes two bytes, so with 10 bytes left a count of 5 passes and 6 is
    // refused.
    int const count = data->readInt();
    // The count must fit the bytes that are left before anything is allocated for it.
    if (data->eofExceptionThrown() || count < 0 || count > data->available() / MIN_TEXT_BYTES)
        return Strings();
    Strings texts(count);
    for (int i = 0; i < count; ++i) {
        // Each text's length is checked against the bytes left: a file cut inside its texts
        // is refused whole rather than read as empty texts.
        int const bytes = data->readUnsignedShort();
        if (data->eofExceptionThrown() || bytes > data->available())
            return Strings();
        midp::array<signed char> utf8(bytes);
        data->readFully(utf8);
        texts[i] = new midp::String(utf8, "UTF-8");
    }
    if (data->eofExceptionThrown())
        return Strings();
    return texts;
}

void LocaleManager::setStringPool(int pool, Strings const& texts, midp::String* locale) {
    midp::ReferenceCountedHardReference hold(locale);
    int const index = getLocaleIndex(locale);
    // The shifted mask is the highest pool an id can name, 32767 with 16 index bits. This also
    // bounds how far a pool number can grow the table below.
    if (index < 0 || pool < 0 || static_cast<uint32_t>(pool) > (m_poolMask >> m_stringIdBits))
        return;
    if (pool >= m_pools.length)
        extendPools(pool + 1);
    m_pools[pool][index] = texts;
}

void LocaleManager::extendPools(int count) {
    if (count <= m_pools.length)
        return;
    midp::array<midp::array<Strings>> pools(count);
    // Each new row gets one empty slot per supported locale, so any index from getLocaleIndex fits
    // it. Growth rebuilds the outer table, so calling this once with the final count saves
    // repeated rebuilding.
    for (int p = 0; p < count; ++p)
        pools[p] = p < m_pools.length ? m_pools[p] : midp::array<Strings>(m_locales.size());
    m_pools = pools;
}

midp::String* LocaleManager::getString(int id, midp::String* locale) const {
    midp::ReferenceCountedHardReference hold(locale);
    int const index = getLocaleIndex(locale);
    uint32_t const bits = static_cast<uint32_t>(id);
    // With 16 index bits, id 0x00020005 is pool 2, entry 5. An id of -1 becomes pool 32767, entry
    // 65535, which gives the empty text unless such an entry was stored.
    uint32_t const pool = (bits & m_poolMask) >> m_stringIdBits;
    uint32_t const entry = bits & m_indexMask;
    if (index < 0 || pool >= static_cast<uint32_t>(m_pools.length))
        return emptyString();
    midp::array<Strings> const& slots = m_pools[static_cast<int>(pool)];
    if (index >= slots.length)
        return emptyString();
    Strings const& texts = slots[index];
    // An entry can lie inside the array and still be null, so both cases are tested to keep the
    // result non-null.
    if (entry >= static_cast<uint32_t>(texts.length) || !texts[static_cast<int>(entry)])
        return emptyString();
    return texts[static_cast<int>(entry)];
}
