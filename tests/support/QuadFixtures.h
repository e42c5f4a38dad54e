// What the quad tests share: an engine whose asset registry holds the flat quads' compositing
// mode, quad files and quad images made by the content writers, and a quad manager loaded
// from them.
#pragma once

#include "content/QuadFileWriter.h"
#include "game/AppEngine.h"
#include "support/GameFolders.h"
#include "support/QuadManager.h"

#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

// Fills the registry with the compositing modes the quad layer uses: entry 5 blends by alpha
// without depth testing, as flat quads expect.
void loadFlatQuadModes(M3GAssets& assets);

// The file's bytes; fails the test when the writer refuses it.
std::vector<uint8_t> quadFileBytes(content::quads::QuadFile const& file);

// Reads the file into the manager with the given layout size.
void loadQuadFile(QuadManager& quads, content::quads::QuadFile const& file, int W = 1024,
                  int H = 768);

// A picture of one colour per pixel row band: `rows` colours from the top, each band
// height / rows rows high.
std::vector<uint8_t> bandedPicture(uint32_t width, uint32_t height,
                                   std::vector<std::array<uint8_t, 4>> const& rows);

// Writes the texture file of a quad image key into the bundle's resource folder.
void writeQuadImage(GameFolders const& folders, int imageKey, uint32_t width, uint32_t height,
                    std::vector<uint8_t> const& rgbaTopRowFirst);

// A flat quad of the given colour, centred at (x, y) in group 0 of size w x h.
content::quads::Quad flatQuad(int16_t x, int16_t y, int16_t w, int16_t h, uint32_t rgb,
                              int16_t scope = -1);

// A file of one visible group (0) holding `quads`, linked; textures and images as given.
content::quads::QuadFile oneGroupFile(std::vector<content::quads::Quad> quads);

// An engine for quad tests: the one AppEngine, in a bundle of its own, with the flat modes.
class QuadEngine {
public:
    QuadEngine() { loadFlatQuadModes(*AppEngine::getM3GAssets()); }
    AppEngine& engine() { return m_engine; }
    QuadManager& quads() { return *m_engine.getQuadManager(); }
    GameFolders const& folders() const { return m_folders; }

private:
    GameFolders m_folders;
    AppEngine m_engine;
};

}  // namespace testsupport
