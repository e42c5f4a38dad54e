/*
 * Turns each settings struct into the bytes of its save file by appending the fields in a fixed
 * order, version first. The order of the calls is the file layout.
 */
#include "content/SettingsWriter.h"

#include "content/ByteWriter.h"

namespace content {

// The version is an int in the struct but takes one byte here, so only its low eight bits are
// kept.
std::vector<uint8_t> writeGameOptions(GameOptions const& options) {
    ByteWriter out;
    out.u8(static_cast<uint8_t>(options.version));
    out.boolean(options.tutorialBoxes);
    out.boolean(options.uploadScores);
    out.boolean(options.thirdOption);
    out.boolean(options.telemetry);
    out.i32(options.language);
    return out.take();
}

std::vector<uint8_t> writeAppSettings(AppSettings const& settings) {
    ByteWriter out;
    out.i32(settings.version);
    out.boolean(settings.flag);
    out.f32(settings.effectVolume);
    out.f32(settings.musicVolume);
    out.text(settings.text);
    return out.take();
}

std::vector<uint8_t> writePendingChallenges(PendingChallenges const& pending) {
    ByteWriter out;
    out.i32(pending.version);
    // An empty queue still writes its count, 0.
    out.i32(static_cast<int32_t>(pending.challenges.size()));
    for (auto const& [id, alert] : pending.challenges) {
        out.text(id);
        out.text(alert);
    }
    return out.take();
}

}  // namespace content
