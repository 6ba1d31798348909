#pragma once

namespace engine::render::shaders {

// Lit meshes, one vertex layout for single and instanced draws: single draws
// disable the instance attributes and set them as constants.
//   0 position, 1 normal, 3..5 model rows, 6 colour (alpha 0 hides).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the light's shadow map; same layout.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Camera-facing soft discs: 0 position, 1 corner (-1..1), 2 colour.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The UI: 0 position (pixels), 1 uv, 2 colour, 3 local + half size, 4 radius.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace engine::render::shaders
