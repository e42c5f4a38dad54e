/*
 * Turns sounds.json into the event, pool and sequence tables plus a sound file per event.
 * writeSounds parses the source, then readEvents fills the event table and, in step with it, a
 * list of voice names. Pools and sequences are read and written on their own, so an error in one
 * leaves the others standing. The sound files come last, because an event's index picks both the
 * voice to synthesise and the resource to write. A bad event range stops the run before anything
 * is written.
 */
#include "content/demo/DemoSounds.h"

#include "content/SoundTableWriter.h"
#include "content/demo/SoundSynth.h"
#include "generic/ResourceNames.h"
#include "generic/ResourceTables.h"

#include <nlohmann/json.hpp>

#include <string>

namespace content::demo {
namespace {

using nlohmann::json;

// A missing key and a value of another type are treated alike: "flags": 1.5 or "flags": "1" gives
// the fallback instead of throwing.
int intOf(json const& value, char const* key, int fallback) {
    auto const found = value.find(key);
    return found != value.end() && found->is_number_integer() ? found->get<int>() : fallback;
}

// Items that are not integers are dropped, so the result can be shorter than the array;
// readSequences checks the length afterwards for that reason.
std::vector<int> intsOf(json const& value) {
    std::vector<int> out;
    if (value.is_array()) {
        for (json const& item : value) {
            if (item.is_number_integer())
                out.push_back(item.get<int>());
        }
    }
    return out;
}

// Every event appended to the table gets one entry in voices, since writeSounds looks both up by
// the same index.
bool readEvents(json const& source, SoundEvents& table, std::vector<std::string>& voices,
                BundleBuilder& bundle) {
    for (json const& group : source.value("groups", json::array()))
        table.groupFlags.push_back(static_cast<uint8_t>(intOf(group, "flags", 0)));
    for (json const& range : source.value("events", json::array())) {
        int const first = intOf(range, "first", -1);
        int const last = intOf(range, "last", -1);
        // The next range has to start at the number of events read so far: after 0..4 the table
        // holds 5, so only 5 is accepted. A missing "first" reads as -1 and fails. The upper bound
        // keeps the lookup in SOUND_DATA_SETS below inside its table.
        if (first != static_cast<int>(table.events.size()) || last < first ||
            last >= resources::countOf(resources::SOUND_DATA_SETS)) {
            bundle.error("sounds.json: event ranges must follow one another from 0, got " +
                         std::to_string(first) + ".." + std::to_string(last));
            return false;
        }
        for (int event = first; event <= last; ++event) {
            SoundEvents::Event entry;
            entry.resourceId = resources::SOUND_DATA_SETS[event];
            entry.group = intOf(range, "group", 0);
            entry.instances = intOf(range, "instances", 1);
            entry.flags = range.value("relative", false) ? 1 : 0;
            entry.referenceDistance = static_cast<float>(intOf(range, "distance", 1));
            table.events.push_back(entry);
            voices.push_back(range.value("voice", ""));
        }
    }
    return true;
}

SoundPools readPools(json const& source) {
    SoundPools pools;
    for (json const& pool : source.value("pools", json::array())) {
        pools.emplace_back();
        // An empty set is kept as an empty list, so the sets after it keep their positions in the
        // pool.
        for (json const& set : pool)
            pools.back().push_back(intsOf(set));
    }
    return pools;
}

std::vector<SoundTrack> readSequences(json const& source) {
    std::vector<SoundTrack> tracks;
    for (json const& sequence : source.value("sequences", json::array())) {
        SoundTrack track;
        track.flags = static_cast<uint8_t>(intOf(sequence, "flags", 0));
        track.duration = intOf(sequence, "duration", 0);
        track.footsteps = intsOf(sequence.value("footsteps", json::array()));
        for (json const& sound : sequence.value("sounds", json::array())) {
            std::vector<int> const values = intsOf(sound);
            // An entry that does not come out as exactly two integers is skipped without an error;
            // pool sounds below need three.
            if (values.size() == 2)
                track.sounds.push_back({values[0], values[1]});
        }
        for (json const& sound : sequence.value("poolSounds", json::array())) {
            std::vector<int> const values = intsOf(sound);
            if (values.size() == 3)
                track.poolSounds.push_back({values[0], values[1], values[2]});
        }
        tracks.push_back(std::move(track));
    }
    return tracks;
}

void writeTable(BundleBuilder& bundle, int resource, SoundTableOutput const& out,
                char const* what) {
    // A failed table is reported and not written, and the caller goes on to the next one.
    if (!out) {
        bundle.error(std::string("sounds.json: ") + what + ": " + out.error);
        return;
    }
    bundle.writeResource(resource, out.bytes);
}

}  // namespace

void writeSounds(BundleBuilder& bundle) {
    std::string text;
    if (!bundle.readSource("sounds.json", text)) {
        bundle.error("cannot read sounds.json");
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, which fails the object
    // test below.
    json const source = json::parse(text, nullptr, false);
    if (!source.is_object()) {
        bundle.error("sounds.json is not a JSON object");
        return;
    }
    SoundEvents events;
    std::vector<std::string> voices;
    if (!readEvents(source, events, voices, bundle))
        return;
    writeTable(bundle, resources::SOUND_EVENTS_FILE, writeSoundEvents(events), "events");
    writeTable(bundle, resources::SOUND_POOLS_FILE, writeSoundPools(readPools(source)), "pools");
    writeTable(bundle, resources::SEQUENCER_FILE, writeSoundSequences(readSequences(source)),
               "sequences");

    for (size_t event = 0; event < events.events.size(); ++event) {
        std::string const& voice = voices[event];
        std::vector<float> const samples = synthesise(voice, static_cast<int>(event));
        if (samples.empty()) {
            // An empty result is taken to mean that the voice name is unknown; the remaining
            // events are still written.
            bundle.error("sounds.json: event " + std::to_string(event) + " has no voice \"" +
                         voice + "\"");
            continue;
        }
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        bool const music = voice.rfind("music-", 0) == 0;
        std::vector<uint8_t> const file =
            music ? encodeOggVorbis(samples, MUSIC_QUALITY) : encodeWav(samples);
        if (file.empty()) {
            bundle.error("cannot encode the sound of event " + std::to_string(event));
            continue;
        }
        bundle.writeResource(events.events[event].resourceId, file);
    }
}

}  // namespace content::demo
