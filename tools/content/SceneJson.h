// Reads the scene tool's JSON description of a scene file into a SceneWriter: records by name
// with their fields and references, in file order. The schema below is what
// `skyvault-scene --help` prints. A small example:
//
//   {"objects": [
//     {"type": "Camera", "name": "eye", "projectionType": "PERSPECTIVE", "fovy": 60,
//      "aspectRatio": 1.333, "near": 1, "far": 100},
//     {"type": "World", "children": ["eye"], "activeCamera": "eye"}]}
#pragma once

#include "content/SceneWriter.h"

#include <string>
#include <string_view>

namespace content {

inline constexpr char SCENE_JSON_SCHEMA[] =
    R"(A scene description is one JSON object with these members:
  "header"    optional. false: no header record. An object: the header's fields
              versionMajor (1), versionMinor (0), hasExternalReferences (false),
              totalFileSize, approximateContentSize (both the file's size when left
              out), authoring (text). The header is record 1, alone in the first
              section.
  "objects"   the records in file order, all in one section, or
  "sections"  [{"compression", "totalLength", "uncompressedLength", "checksum",
               "objects": [...]}, ...]: one entry per section; a framing value left
              out is computed (13 + object bytes, object bytes, Adler-32).

A record is an object with "type", an optional "name" by which later records refer
to it, and its fields; a field left out keeps its default. A reference is the name
of an earlier record, its number in the file (the header is 1), or null. A
constant may be given by its name ("PERSPECTIVE", "ALPHA", "LINEAR", "LOOP",
"TRANSLATION", "FLOAT", ...). Bytes are a hex string ("0a ff 10") or an array of
numbers 0-255.

Fields by type, base parts first:
  every type      userId, animationTracks [refs], userParameters [{id, value: bytes}]
  Texture2D and the node types also
                  componentTransform {translation [3], scale [3], orientationAngle,
                  orientationAxis [3]}, generalTransform [16 numbers, row by row]
  node types (Camera, Group, World, Mesh, SkinnedMesh) also
                  renderingEnabled, pickingEnabled, alphaFactor (0-255), scope,
                  alignment {zTarget, yTarget, zReference, yReference}
  Header              the fields of "header" above
  AnimationController speed, weight, activeIntervalStart, activeIntervalEnd,
                      referenceSequenceTime, referenceWorldTime
  AnimationTrack      keyframeSequence, animationController, property
  Appearance          layer, compositingMode, fog, polygonMode, material, textures [refs]
  Camera              projectionType, projection [16], fovy, aspectRatio, near, far
  CompositingMode     depthTestEnabled, depthWriteEnabled, colorWriteEnabled,
                      alphaWriteEnabled, blending, alphaThreshold (0-255),
                      depthOffsetFactor, depthOffsetUnits
  PolygonMode         culling, shading, winding, twoSidedLightingEnabled,
                      localCameraLightingEnabled, perspectiveCorrectionEnabled
  Group               children [refs]
  World               children [refs], activeCamera, background
  Image2D             format, isMutable, width, height, palette (bytes), pixels (bytes)
  TriangleStripArray  encoding (the narrowest when left out), startIndex, indices [..],
                      stripLengths [..]
  Mesh                vertexBuffer, submeshes [{indexBuffer, appearance}]
  SkinnedMesh         the fields of Mesh, skeleton,
                      transforms [{bone, firstVertex, vertexCount, weight}]
  Texture2D           image, blendColor [r, g, b], blending, wrappingS, wrappingT,
                      levelFilter, imageFilter
  KeyframeSequence    interpolation, repeatMode, encoding (0 floats, 2 16-bit steps),
                      duration, validRangeFirst, validRangeLast, componentCount,
                      keyframes [{time, value [..]}], bias [..], scale [..]
  VertexArray         componentSize (BYTE, SHORT, FIXED, FLOAT, HALF), componentCount,
                      encoding, vertexCount (from the values when left out), values [..]
  VertexBuffer        defaultColor [r, g, b, a], positions, positionBias [3],
                      positionScale, normals, colors, texCoords [{array, bias [3], scale}]
  Record              recordType, data (bytes): a record of any type with that data
  Bytes               data (bytes): loose bytes in the section, with no record framing
                      and no number (it takes no name)
)";

// Fills a fresh writer from a JSON description; false with a message that names the record
// and the field when the description is malformed. The writer's own checks (references to
// later records) run when it writes.
bool sceneFromJson(std::string_view json, SceneWriter& writer, std::string& error);

}  // namespace content
