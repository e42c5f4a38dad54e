// Lists a scene file as text through the engine's loader: one line per record with what the
// loader made of it (class, main fields, the objects it refers to by their number in the
// file), then the roots. The scene tool's `dump` subcommand prints it.
#pragma once

#include <ostream>
#include <string>

namespace content {

// Writes the listing of the scene file at `path`; false with a message when the file cannot
// be read or the loader refuses it.
bool dumpSceneFile(std::string const& path, std::ostream& out, std::string& error);

}  // namespace content
