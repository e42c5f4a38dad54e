/*
 * Turns each locale's JSON of named texts into two binary string files. writeStrings lists the
 * locale files in sorted order, readLocaleTexts swaps the names for ids, and poolOf cuts the id
 * map into two runs that writePool encodes. The runs are split at GENERIC_FIRST_ID: ids below it
 * go to the header file, and the same number of ids from it upwards go to the generic file. A
 * text's place in its file is its id less the run's first id. Errors are gathered in the bundle
 * and the work goes on with the next name or locale.
 */
#include "content/demo/Texts.h"

#include "content/StringFileWriter.h"
#include "text/StringConstants.h"
#include "text/TextFiles.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace content::demo {

namespace {

constexpr char STRINGS_FOLDER[] = "strings";

// Texts of ids first to last (inclusive) by index, the missing ones empty.
std::vector<std::string> poolOf(std::map<int, std::string> const& texts, int first, int last) {
    std::vector<std::string> pool;
    for (auto const& [id, text] : texts) {
        // Ids of the other run are passed over, so the same map serves both files.
        if (id < first || id > last)
            continue;
        size_t const index = static_cast<size_t>(id - first);
        // With first 100, id 103 has index 3 and grows the pool to 4, leaving any missing places
        // before it empty. The pool ends at the highest id present, so missing ids after that get
        // no place, and no ids in range gives an empty pool.
        if (pool.size() <= index)
            pool.resize(index + 1);
        pool[index] = text;
    }
    return pool;
}

void writePool(BundleBuilder& bundle, std::string const& locale, char const* file,
               std::vector<std::string> texts) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeStringFile({"Skyvault " + locale, std::move(texts)}, bytes, error)) {
        bundle.error(locale + "/" + file + ": " + error);
        return;
    }
    bundle.writeFile("res/" + locale + ".lproj/" + file, bytes);
}

}  // namespace

std::map<int, std::string> readLocaleTexts(BundleBuilder& bundle, std::string const& locale,
                                           std::string const& json) {
    std::map<int, std::string> texts;
    nlohmann::json const object = nlohmann::json::parse(json, nullptr, false);
    if (!object.is_object()) {
        bundle.error("strings/" + locale + ".json is not a JSON object");
        return texts;
    }
    // Holds the names that gave a usable text. A name whose value is not a string stays out, so it
    // is reported a second time below as lacking.
    std::set<std::string> seen;
    for (auto const& [name, value] : object.items()) {
        // A named copy: clang 14 cannot capture a structured binding in a lambda.
        std::string const& key = name;
        auto const entry =
            std::find_if(std::begin(StringConstants::ALL), std::end(StringConstants::ALL),
                         [&](StringConstants::Entry const& e) { return key == e.name; });
        if (entry == std::end(StringConstants::ALL)) {
            bundle.error("strings/" + locale + ".json: " + name + " is not a text id");
            continue;
        }
        if (!value.is_string()) {
            bundle.error("strings/" + locale + ".json: " + name + " is not a string");
            continue;
        }
        texts[entry->id] = value.get<std::string>();
        seen.insert(name);
    }
    for (StringConstants::Entry const& entry : StringConstants::ALL) {
        if (!seen.contains(entry.name))
            bundle.error("strings/" + locale + ".json lacks " + entry.name);
    }
    return texts;
}

void writeStrings(BundleBuilder& bundle) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With an error code the iterator does not throw; a missing folder sets the code and the loop
    // is not entered.
    std::filesystem::directory_iterator entries(bundle.source() / STRINGS_FOLDER, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        if (entries->path().extension() == ".json")
            files.push_back(entries->path());
    }
    // An error part way through the listing also ends here, before any locale is written from an
    // incomplete list.
    if (error || files.empty()) {
        bundle.error("no locale texts in strings/");
        return;
    }
    // Directory order is unspecified; sorting keeps the order of writes and error messages the
    // same between runs.
    std::sort(files.begin(), files.end());
    for (std::filesystem::path const& file : files) {
        // The file name without its extension is the locale: en.json gives en, and so the folder
        // res/en.lproj.
        std::string const locale = file.stem().string();
        std::string json;
        if (!bundle.readSource(std::string(STRINGS_FOLDER) + "/" + file.filename().string(),
                               json)) {
            bundle.error("cannot read strings/" + file.filename().string());
            continue;
        }
        std::map<int, std::string> const texts = readLocaleTexts(bundle, locale, json);
        writePool(bundle, locale, textfiles::HEADER_FILE,
                  poolOf(texts, 0, textfiles::GENERIC_FIRST_ID - 1));
        writePool(bundle, locale, textfiles::GENERIC_FILE,
                  poolOf(texts, textfiles::GENERIC_FIRST_ID, 2 * textfiles::GENERIC_FIRST_ID - 1));
    }
}

}  // namespace content::demo
