// The kind-checked readers every chain family uses for what it is given: the start's inputs by
// name (ChainStart::inputs) and the ids its payloads carry. Each reader takes only the kinds of
// value it names; an absent value, or one of another kind, gives the reader's fallback. The two
// text readers differ on purpose: textInput takes a text or an integer and tells an absent one
// apart, scalarTextInput takes any scalar (a flag and a real too) and gives "" for none.
// Lists of records in a payload are read through recordsOf, with the record's own decoder.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"
#include "sdk/requests/ChainFactory.h"

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using IdList = std::vector<std::string>;

// The records a list's entries decode to, entries that decode to none skipped; none for a value
// that is no list. Decode takes an entry and gives an optional record.
template <typename Decode>
auto recordsOf(platform::Value const* list, Decode&& decode) -> std::optional<
    std::vector<typename std::invoke_result_t<Decode&, platform::Value const&>::value_type>> {
    using Record = typename std::invoke_result_t<Decode&, platform::Value const&>::value_type;
    if (!list || !list->asArray())
        return std::nullopt;
    std::vector<Record> records;
    records.reserve(list->asArray()->size());
    for (platform::Value const& item : *list->asArray()) {
        if (std::optional<Record> record = decode(item))
            records.push_back(std::move(*record));
    }
    return records;
}

// The record a keyed archive of the record's class holds; none for anything else.
template <typename Record>
std::optional<Record> archivedRecord(platform::Value const& coded) {
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(coded, {Record::kClassName});
    return decoder ? Record::initWithCoder(*decoder) : std::nullopt;
}

// A text that is there and not empty.
inline bool hasText(std::optional<std::string> const& text) {
    return text && !text->empty();
}

// An id's text: a text or an integer, not empty; none for other kinds.
std::optional<std::string> idText(platform::Value const* value);
// A text or an integer, as text (the empty text too); none for other kinds.
std::optional<std::string> textOrInteger(platform::Value const* value);
// The ids of a list (as idText; other entries skipped); none for a value that is no list.
std::optional<IdList> textsOf(platform::Value const* list);
// An integer that fits an int; the fallback for none, for other kinds (a number as text too)
// and for an integer out of range.
int intOf(platform::Value const* value, int fallback);

// As textOrInteger.
std::optional<std::string> textInput(ChainStart const& start, char const* key);
// Any scalar as text: a text, an integer, a flag ("1" or "0") or a real; "" for other kinds.
std::string scalarTextInput(ChainStart const& start, char const* key);
// An id, as idText.
std::optional<std::string> idInput(ChainStart const& start, char const* key);
// As intOf.
int intInput(ChainStart const& start, char const* key, int fallback);
// A flag, or an integer (true when not 0); false for other kinds.
bool flagInput(ChainStart const& start, char const* key);
// Seconds since 1970: a date, a real or an integer; none for other kinds.
std::optional<double> secondsInput(ChainStart const& start, char const* key);
// A list's ids, as textsOf; none when absent or null, so that a chain tells "not given" from an
// empty list; a value of another kind is an empty list.
std::optional<IdList> idListInput(ChainStart const& start, char const* key);
// A dictionary; none for other kinds.
std::optional<platform::Value> dictionaryInput(ChainStart const& start, char const* key);
