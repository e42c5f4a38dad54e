// The locales the bundle offers and the game's texts per locale: string files read into
// string pools (pool = high bits of a string id, index = low bits), one copy of each pool
// per locale. The text manager is its only writer; online code reads the locale name.
#pragma once

#include "microedition/InputStream.h"
#include "microedition/JArray.h"
#include "microedition/JString.h"
#include "util/VectorSE.h"

#include <atomic>
#include <mutex>

class LocaleManager {
public:
    // The texts of one string file, text 0 first.
    using Strings = midp::array<midp::ReferenceCountedPointer<midp::String>>;

    // The one manager, made on first use: the bundle folder is only known once the host has
    // set it, which on the device was already true at static initialisation.
    static LocaleManager* getInstance();
    // Makes the one manager again from the bundle the process points at now (the host after
    // choosing another bundle, tests between bundles). Earlier pointers become invalid; no
    // other thread may use the manager meanwhile.
    static void reload();

    // Finds the bundle's locales and chooses the start locale from the device's.
    LocaleManager();
    virtual ~LocaleManager();
    LocaleManager(LocaleManager const&) = delete;
    LocaleManager& operator=(LocaleManager const&) = delete;

    // Bits 0 to bits - 1 of an id index a pool; only 1 to 30 bits are taken.
    void setStringIdBits(int bits);
    int getStringIdBits() const { return m_stringIdBits; }

    // The current locale's name; held, so another thread may keep it across a switch.
    midp::ReferenceCountedPointer<midp::String> getLocale() const;
    // A new array of the supported names, in list order.
    midp::array<midp::ReferenceCountedPointer<midp::String>> getSupportedLocales() const;
    int getLocaleCount() const { return m_locales.size(); }
    // Position of the name in the list (text equality); the current index for null; -1 when
    // not supported.
    int getLocaleIndex(midp::String* locale) const;
    // The supported locale the device's locale name chooses (see the .cpp), or null.
    midp::String* getSupportedLang(midp::String* systemLocale) const;
    // Makes a supported locale current; anything else changes nothing.
    void setLocale(midp::String* locale);

    // The file of the locale's folder (the current locale for null), opened; null when it
    // cannot be opened. The caller owns the stream.
    midp::InputStream* getLocalizedResourceAsStream(midp::String* name, midp::String* locale) const;
    // The texts of a string file of the locale; empty when the file is missing or bad.
    Strings loadStrings(midp::String* name, midp::String* locale) const;
    // The texts of string-file data: empty for a wrong identifier, a negative count, or data
    // that ends before its texts do.
    static Strings readStrings(midp::InputStream* in);

    // Stores the texts (shared, not copied) as that pool of the locale (current for null);
    // a pool outside 0 to 2^(31 - bits) - 1 or an unsupported locale is ignored.
    void setStringPool(int pool, Strings const& texts, midp::String* locale);
    // Grows the pool table to count pools; never shrinks it.
    void extendPools(int count);
    int getPoolCount() const { return m_pools.length; }

    // The text of an id in the locale (current for null). An id whose pool, locale slot or
    // index does not exist (-1 and -2 among them) gives the empty text, never null. The
    // pool keeps the text; callers hold it when they keep it.
    midp::String* getString(int id, midp::String* locale) const;

    // The empty text handed out for missing ids; lives for the whole run.
    static midp::String* emptyString();

private:
    util::VectorSE<midp::String> m_locales;
    // Written on the frame thread, read by online worker threads.
    mutable std::mutex m_localeMutex;
    midp::ReferenceCountedPointer<midp::String> m_locale;
    std::atomic<int> m_localeIndex{-1};
    uint32_t m_poolMask = 0;
    int m_stringIdBits = 0;
    uint32_t m_indexMask = 0;
    // m_pools[pool][locale index]: the texts of one string file.
    midp::array<midp::array<Strings>> m_pools;
};
