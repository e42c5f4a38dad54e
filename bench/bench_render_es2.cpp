// Frame time of the OpenGL ES 2.0 renderer on Mesa at 768x1024, against the same geometry
// drawn by a minimal hand-written GL loop in the same run: 20 textured meshes of 500
// triangles each (10,000 triangles, four shared textures, vertices in buffer objects as the
// asset registry commits them) and one 2,000-vertex skinned mesh whose ten bones move every
// frame. Each frame clears, draws everything and waits for GL to finish.
#include "GlBench.h"
#include "m3gview/ViewTarget.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/World.h"
#include "platform/gl/GlFunctions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using midp::ReferenceCountedPointer;
using platform::gl;

namespace {

// Two scenes are built from the same grids, textures and bone offsets: EngineScene as an m3g scene
// graph, MinimalScene as raw GL buffers and one program. Frames owns both with the view they need,
// advances one shared frame number and ends every draw with glFinish. The benchmarks get their
// Frames through frames() and then time the engine alone, the engine on an empty GL table, or both
// loops in turn. As the two scenes share one GL context, the state is saved before a minimal draw
// and restored after it.
constexpr int STATIC_MESHES = 20;
constexpr int GRID_COLUMNS = 25;  // quads across: 25 x 10 quads = 500 triangles
constexpr int GRID_ROWS = 10;
constexpr int TEXTURES = 4;
// A power of two, which OpenGL ES 2.0 requires for the mipmaps both scenes sample.
constexpr int TEXTURE_SIZE = 64;
constexpr int SKIN_COLUMNS = 40;  // vertices: 40 x 50 = 2,000
constexpr int SKIN_ROWS = 50;
constexpr int BONES = 10;
// 50 rows over 10 bones gives 5 rows a bone; BONES must divide SKIN_ROWS, or the last rows would
// belong to no bone.
constexpr int ROWS_PER_BONE = SKIN_ROWS / BONES;

// One grid's vertices and triangles: positions x, y, z then texture coordinates s, t.
struct Grid {
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<uint16_t> indices;
    int vertexCount = 0;
};

// Columns and rows count quads, so there is one more vertex each way: 25 by 10 quads have 26 x 11
// = 286 vertices. Indices are 16-bit, so a grid must stay within 65,536 vertices.
Grid makeGrid(int columns, int rows, float x0, float y0, float width, float height, float z) {
    Grid grid;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            float const s = static_cast<float>(c) / columns;
            float const t = static_cast<float>(r) / rows;
            grid.positions.insert(grid.positions.end(), {x0 + s * width, y0 + t * height, z});
            // The t coordinate is flipped so that the first pixel row lies along the grid's top
            // edge.
            grid.texCoords.insert(grid.texCoords.end(), {s, 1 - t});
        }
    }
    grid.vertexCount = (columns + 1) * (rows + 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto const at = static_cast<uint16_t>(r * (columns + 1) + c);
            auto const above = static_cast<uint16_t>(at + columns + 1);
            // Both triangles run counter-clockwise seen from +z, so they survive the face culling
            // of draw(). With 25 columns, the quad at row 1, column 0 has at 26 and above 52,
            // giving 26, 27, 52 and 52, 27, 53.
            grid.indices.insert(grid.indices.end(),
                                {at, static_cast<uint16_t>(at + 1), above, above,
                                 static_cast<uint16_t>(at + 1), static_cast<uint16_t>(above + 1)});
        }
    }
    return grid;
}

// Tightly packed RGB, 64 x 64 x 3 = 12,288 bytes, top row first. The texture number shifts the
// 8-pixel checks and sets the red of the dark ones, so neighbouring textures differ.
std::vector<unsigned char> texturePixels(int which) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < TEXTURE_SIZE; ++y) {
        for (int x = 0; x < TEXTURE_SIZE; ++x) {
            bool const check = ((x / 8) + (y / 8) + which) % 2 == 0;
            pixels.insert(pixels.end(),
                          {static_cast<unsigned char>(check ? 230 : 40 * which),
                           static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4)});
        }
    }
    return pixels;
}

// Where the static grid i lies: 4 columns by 5 rows over the surface.
Grid staticGrid(int i) {
    float const width = platform::SURFACE_WIDTH / 4.0f;
    float const height = platform::SURFACE_HEIGHT / 5.0f;
    // At 768x1024 a cell is 192 by 204.8, less a gap of 8. Grid 5 is in column 1, row 1 and starts
    // at (-192, -307.2). Each grid has its own depth, from 0 down to -19.
    return makeGrid(GRID_COLUMNS, GRID_ROWS, -platform::SURFACE_WIDTH / 2 + (i % 4) * width,
                    -platform::SURFACE_HEIGHT / 2 + (i / 4) * height, width - 8, height - 8,
                    -static_cast<float>(i));
}

Grid skinGrid() {
    // Vertex counts become quad counts by taking one off. At z 50 the skin stands in front of all
    // the static grids, which lie at z 0 and below.
    return makeGrid(SKIN_COLUMNS - 1, SKIN_ROWS - 1, -200, -250, 400, 500, 50);
}

// The bone offsets of a frame: a wave along the skinned mesh.
float boneOffset(int bone, int frame) {
    // Both scenes take their motion from here. The offset stays within 30 units and repeats about
    // every 31 frames; at frame 0 bone 0 is at 0 and bone 1 at about 19.3.
    return 30.0f * std::sin(0.2f * static_cast<float>(frame) + 0.7f * static_cast<float>(bone));
}

m3g::VertexArray* floatArray(std::vector<float> const& values, int components) {
    // The size must be a multiple of components: 858 floats of 3 components make 286 vertices.
    int const count = static_cast<int>(values.size()) / components;
    auto* array = new m3g::VertexArray(count, components, m3g::VertexArray::FLOAT);
    array->set(0, count, values.data());
    return array;
}

// Widens the 16-bit indices to the int list that IndexBuffer takes; its second argument counts
// triangles, so 1,500 indices give 500.
m3g::IndexBuffer* triangleList(std::vector<uint16_t> const& indices) {
    midp::array<int> list(static_cast<int>(indices.size()));
    for (size_t i = 0; i < indices.size(); ++i)
        list[static_cast<int>(i)] = indices[i];
    return new m3g::IndexBuffer(m3g::IndexBuffer::TRIANGLES, list.length / 3, list);
}

m3g::VertexBuffer* vertexBuffer(Grid const& grid) {
    auto* vertices = new m3g::VertexBuffer();
    // A scale of 1 and no bias leave the float positions as they are, so both scenes draw the same
    // coordinates.
    vertices->setPositions(floatArray(grid.positions, 3), 1, nullptr);
    vertices->setTexCoords(0, floatArray(grid.texCoords, 2), 1, nullptr);
    return vertices;
}

// The scene as the engine draws it.
struct EngineScene {
    ReferenceCountedPointer<m3g::World> world{new m3g::World()};
    // Plain pointers for pose(); the bones are children of the skeleton that hangs in world, so
    // they are used only while world lives.
    std::vector<m3g::Group*> bones;

    EngineScene() {
        auto* camera = new m3g::Camera();
        // The view is as high as the surface, so one world unit covers one pixel. From z 200 the
        // skin is 150 away and the grids 200 to 219, all between the planes at 1 and 1000.
        camera->setParallel(platform::SURFACE_HEIGHT,
                            static_cast<float>(platform::SURFACE_WIDTH) / platform::SURFACE_HEIGHT,
                            1, 1000);
        camera->setTranslation(0, 0, 200);
        world->addChild(camera);
        world->setActiveCamera(camera);
        std::vector<m3g::Appearance*> appearances;
        for (int t = 0; t < TEXTURES; ++t) {
            auto* image = new m3g::Image2D();
            image->set(m3g::Image2D::RGB, TEXTURE_SIZE, TEXTURE_SIZE);
            std::vector<unsigned char> const pixels = texturePixels(t);
            image->commit(pixels.data(), static_cast<int>(pixels.size()));
            auto* texture = new m3g::Texture2D(image);
            // Linear between mipmap levels and within them, matched by the GL filters in
            // MinimalScene.
            texture->setFiltering(m3g::Texture2D::FILTER_LINEAR, m3g::Texture2D::FILTER_LINEAR);
            auto* appearance = new m3g::Appearance();
            appearance->setTexture(0, texture);
            appearances.push_back(appearance);
        }
        for (int i = 0; i < STATIC_MESHES; ++i) {
            Grid const grid = staticGrid(i);
            auto* mesh =
                new m3g::Mesh(vertexBuffer(grid), triangleList(grid.indices), appearances[i % 4]);
            mesh->commit();
            world->addChild(mesh);
        }
        Grid const grid = skinGrid();
        auto* skinned = new m3g::SkinnedMesh();
        skinned->setVertexBuffer(vertexBuffer(grid));
        skinned->setSubmeshCount(1);
        skinned->setIndexBuffer(0, triangleList(grid.indices));
        skinned->setAppearance(0, appearances[0]);
        auto* skeleton = new m3g::Group();
        for (int b = 0; b < BONES; ++b) {
            bones.push_back(new m3g::Group());
            skeleton->addChild(bones.back());
        }
        // The skeleton is set before addTransform because M3G accepts as bones only nodes below
        // it.
        skinned->setSkeleton(skeleton);
        int const boneVertices = ROWS_PER_BONE * SKIN_COLUMNS;
        for (int b = 0; b < BONES; ++b) {
            // Weights 2 and 1 come to two thirds and one third. Bone 0 leads vertices 0 to 199 and
            // bone 9 vertices 1800 to 1999, with bone 0 as its second. M3G takes the rest pose
            // from the bones at this call, so they must not have been moved yet.
            skinned->addTransform(bones[b], 2, b * boneVertices, boneVertices);
            skinned->addTransform(bones[(b + 1) % BONES], 1, b * boneVertices, boneVertices);
        }
        skinned->commit();
        world->addChild(skinned);
    }

    // Sets each offset outright instead of adding to the last, so a frame's pose depends on its
    // number alone.
    void pose(int frame) {
        for (int b = 0; b < BONES; ++b)
            bones[b]->setTranslation(boneOffset(b, frame), 0, 0);
    }
};

// The same geometry drawn the shortest way GL allows: one program, one buffer pair per mesh,
// and the skinned vertices blended by a plain loop.
struct MinimalScene {
    GLuint program = 0;
    GLint matrixLocation = -1;
    GLint colourLocation = -1;
    GLuint textures[TEXTURES] = {};
    std::vector<GLuint> vertexBuffers;
    std::vector<GLuint> indexBuffers;
    std::vector<GLsizei> indexCounts;
    Grid skin = skinGrid();
    std::vector<float> skinned;
    std::vector<int> skinBones;  // two bones per vertex
    float projection[16] = {};

    MinimalScene() {
        // draw() feeds p through attribute 0 and t through attribute 1, so the two names must keep
        // this order.
        program = glbench::linkProgram(
            "attribute vec3 p;\nattribute vec2 t;\nuniform mat4 m;\nvarying vec2 v;\n"
            "void main() { gl_Position = m * vec4(p, 1.0); v = t; }\n",
            "precision mediump float;\nuniform sampler2D s;\nuniform vec4 c;\nvarying vec2 v;\n"
            "void main() { gl_FragColor = texture2D(s, v) * c; }\n",
            "p", "t");
        matrixLocation = gl().glGetUniformLocation(program, "m");
        colourLocation = gl().glGetUniformLocation(program, "c");
        gl().glGenTextures(TEXTURES, textures);
        for (int t = 0; t < TEXTURES; ++t) {
            std::vector<unsigned char> const pixels = texturePixels(t);
            gl().glBindTexture(GL_TEXTURE_2D, textures[t]);
            // The rows have no padding, so an alignment of 1 suits any texture size.
            gl().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGB,
                              GL_UNSIGNED_BYTE, pixels.data());
            // The minifying filter below reads mipmaps; without a full set the texture would be
            // incomplete and sample as black.
            gl().glGenerateMipmap(GL_TEXTURE_2D);
            gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            gl().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // The last pass, index STATIC_MESHES, makes the skin's buffers. draw() takes only texture
        // coordinates and indices from them, since its positions change every frame.
        for (int i = 0; i < STATIC_MESHES + 1; ++i) {
            Grid const grid = i < STATIC_MESHES ? staticGrid(i) : skin;
            std::vector<float> interleaved;
            for (int v = 0; v < grid.vertexCount; ++v) {
                // Five floats a vertex: the position at byte 0, the texture coordinates at byte
                // 12, the next vertex at byte 20. The strides and offsets in draw() rely on this.
                interleaved.insert(interleaved.end(), &grid.positions[3 * v],
                                   &grid.positions[3 * v] + 3);
                interleaved.insert(interleaved.end(), &grid.texCoords[2 * v],
                                   &grid.texCoords[2 * v] + 2);
            }
            GLuint buffers[2];
            gl().glGenBuffers(2, buffers);
            gl().glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
            gl().glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * 4),
                              interleaved.data(), GL_STATIC_DRAW);
            gl().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
            gl().glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                              static_cast<GLsizeiptr>(grid.indices.size() * 2), grid.indices.data(),
                              GL_STATIC_DRAW);
            vertexBuffers.push_back(buffers[0]);
            indexBuffers.push_back(buffers[1]);
            indexCounts.push_back(static_cast<GLsizei>(grid.indices.size()));
        }
        gl().glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        // Sized once here, so draw() overwrites it in place and allocates nothing.
        skinned.resize(skin.positions.size());
        int const boneVertices = ROWS_PER_BONE * SKIN_COLUMNS;
        // One entry a vertex, its own bone: vertex 450 gives 450 / 200 = 2. draw() works out the
        // second bone as the next one round.
        for (int v = 0; v < skin.vertexCount; ++v)
            skinBones.push_back(v / boneVertices);
        // The parallel camera at z 200: x and y scaled to the surface, z into 1..1000.
        float const sx = 2.0f / platform::SURFACE_WIDTH;
        float const sy = 2.0f / platform::SURFACE_HEIGHT;
        // Column by column, as GL reads it. Depth is (-2z - 601) / 999: z 199, one unit from the
        // camera, gives -1 and z -800 gives 1.
        float const column[16] = {
            sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, -2.0f / 999, 0, 0, 0, -1001.0f / 999 + 400.0f / 999, 1};
        std::copy(column, column + 16, projection);
    }

    void draw(int frame) {
        gl().glViewport(0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
        gl().glClearColor(0, 0, 0, 1);
        // glClear obeys the depth mask, so writing must be on before the depth buffer can be
        // cleared.
        gl().glDepthMask(GL_TRUE);
        gl().glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl().glEnable(GL_DEPTH_TEST);
        gl().glEnable(GL_CULL_FACE);
        gl().glUseProgram(program);
        gl().glUniformMatrix4fv(matrixLocation, 1, GL_FALSE, projection);
        gl().glUniform4f(colourLocation, 1, 1, 1, 1);
        gl().glActiveTexture(GL_TEXTURE0);
        gl().glEnableVertexAttribArray(0);
        gl().glEnableVertexAttribArray(1);
        for (int i = 0; i < STATIC_MESHES; ++i) {
            gl().glBindTexture(GL_TEXTURE_2D, textures[i % TEXTURES]);
            gl().glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[i]);
            // The pointer calls record the array buffer bound at that moment, so the bind has to
            // come first.
            gl().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
            gl().glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20,
                                       reinterpret_cast<void const*>(12));
            gl().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[i]);
            gl().glDrawElements(GL_TRIANGLES, indexCounts[i], GL_UNSIGNED_SHORT, nullptr);
        }
        // Two thirds of a vertex's own bone, one third of the next, as the engine weighs them.
        for (int v = 0; v < skin.vertexCount; ++v) {
            int const bone = skinBones[v];
            // At frame 0 a vertex of bone 0 moves by (2 x 0 + 19.3) / 3, about 6.4. Bones shift
            // along x only, so y and z are copied.
            float const dx =
                (2 * boneOffset(bone, frame) + boneOffset((bone + 1) % BONES, frame)) / 3;
            skinned[3 * v] = skin.positions[3 * v] + dx;
            skinned[3 * v + 1] = skin.positions[3 * v + 1];
            skinned[3 * v + 2] = skin.positions[3 * v + 2];
        }
        gl().glBindTexture(GL_TEXTURE_2D, textures[0]);
        gl().glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[STATIC_MESHES]);
        // Set while the mesh's buffer is still bound, because the texture coordinates stay in it.
        gl().glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void const*>(12));
        // With no array buffer bound, the next pointer is a client memory address, so GL reads the
        // freshly blended positions straight from skinned.
        gl().glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl().glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, skinned.data());
        gl().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffers[STATIC_MESHES]);
        gl().glDrawElements(GL_TRIANGLES, indexCounts[STATIC_MESHES], GL_UNSIGNED_SHORT, nullptr);
        gl().glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl().glDisableVertexAttribArray(0);
        gl().glDisableVertexAttribArray(1);
        gl().glUseProgram(0);
        // GL may queue its work; waiting here charges the whole frame to the code being timed.
        gl().glFinish();
    }
};

// The GL view (made from the game's bundle: OpenGL ES 2.0, 32-bit colour) and both scenes,
// made once and each drawn once before any timing, so uploads and program builds are done.
struct Frames {
    // Declared first and so destroyed last, after both scenes that were made in its context.
    midp::EAGLView view;
    std::unique_ptr<EngineScene> engine;
    std::unique_ptr<MinimalScene> minimal;
    ReferenceCountedPointer<m3gview::ViewTarget> target{new m3gview::ViewTarget()};
    // Shared by both draw methods, so frames drawn in turn get consecutive poses, not the same
    // one.
    int frame = 0;

    // The view comes first because both scene constructors call GL. If it fails to open, both
    // scenes stay null and nothing may be drawn.
    bool make() {
        if (!glbench::openView(view, BENCH_BUNDLE))
            return false;
        engine = std::make_unique<EngineScene>();
        minimal = std::make_unique<MinimalScene>();
        drawEngine();
        // The renderer remembers GL state between frames, and the minimal loop changes it with
        // direct calls, so it is put back afterwards.
        glbench::CachedGlState saved;
        saved.save();
        drawMinimal();
        saved.restore();
        return true;
    }

    void drawEngine() {
        engine->pose(frame++);
        m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
        g3d->bindTarget(target);
        g3d->setViewport(0, 0, platform::SURFACE_WIDTH, platform::SURFACE_HEIGHT);
        g3d->render(engine->world);
        g3d->releaseTarget();
        gl().glFinish();
    }

    void drawMinimal() { minimal->draw(frame++); }
};

// Callers must test for null and return before their timing loop.
Frames* frames(benchmark::State& state) {
    return glbench::standIn<Frames>(state, "no OpenGL ES 2.0 view");
}

void BM_RendererFrame(benchmark::State& state) {
    Frames* f = frames(state);
    if (!f)
        return;
    for (auto _ : state)
        f->drawEngine();
}
// Wall time, since GL may draw on other threads whose work this thread's CPU time would miss.
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The renderer's own work per frame, with GL calls going nowhere: the render queue, the
// state it remembers, the uniforms it computes and the skinning.
void BM_RendererFrameWithoutGl(benchmark::State& state) {
    Frames* f = frames(state);
    if (!f)
        return;
    // Swapped only after frames(), whose first call needs real GL to build the scenes.
    platform::setGl(&platform::emptyGl());
    for (auto _ : state)
        f->drawEngine();
    // Ends the swap, so later benchmarks do not draw into the empty table.
    platform::setGl(nullptr);
}
BENCHMARK(BM_RendererFrameWithoutGl)->Unit(benchmark::kMicrosecond);

// The two loops frame by frame in turn, so that the load of a shared machine falls on both
// alike: the mean frame time of each and their ratio (the renderer's target: 1.3 or less).
void BM_RendererAgainstMinimalLoop(benchmark::State& state) {
    Frames* f = frames(state);
    if (!f)
        return;
    double renderer = 0;
    double minimal = 0;
    glbench::CachedGlState saved;
    for (auto _ : state) {
        renderer += glbench::millisecondsOf([f] { f->drawEngine(); });
        // Saving and restoring state is kept out of the benchmark's own time; the two sums time
        // only the draws.
        state.PauseTiming();
        saved.save();
        state.ResumeTiming();
        minimal += glbench::millisecondsOf([f] { f->drawMinimal(); });
        state.PauseTiming();
        saved.restore();
        state.ResumeTiming();
    }
    // This local hides the function frames() for the rest of the body.
    double const frames = static_cast<double>(state.iterations());
    state.counters["renderer_ms"] = renderer / frames;
    state.counters["minimal_ms"] = minimal / frames;
    // Total over total, so long frames weigh more than in a mean of per-frame ratios; zero stands
    // for no measured time.
    state.counters["ratio"] = minimal > 0 ? renderer / minimal : 0;
}
BENCHMARK(BM_RendererAgainstMinimalLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

}  // namespace

// Outside the unnamed namespace because it defines main.
BENCHMARK_MAIN();
