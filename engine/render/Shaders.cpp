/*
 * Holds the GLSL bodies for four vertex and fragment pairs: lit meshes, their depth as seen from
 * the light, particles and the overlay. They carry no version line because ShaderProgram::Build
 * adds it. Attribute locations must agree with the vertex buffers, and each vertex output with the
 * fragment input of the same name. The lit and depth pairs share the light matrix and instance
 * layout, so a change to one usually concerns the other.
 */
#include "engine/render/Shaders.h"

namespace engine::render::shaders {

// The model matrix arrives as three rows, while mat4 takes columns, hence the transpose. For a
// scale of (2, 1, 1) the cofactor matrix scales normals by (1, 2, 2), tipping them away from the
// stretched axis; their length is left to the fragment shader.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aShade;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec4 vShade;
out vec4 vShadow;
void main() {
  if (aColor.a <= 0.0) {
    // A hidden instance: outside the clip volume, so nothing is rasterised.
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    return;
  }
  mat4 model = transpose(mat4(aRow0, aRow1, aRow2, vec4(0.0, 0.0, 0.0, 1.0)));
  vec4 world = model * vec4(aPosition, 1.0);
  // The cofactor matrix turns normals right under non-uniform scale.
  vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
  mat3 normalMatrix = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  vNormal = normalMatrix * aNormal;
  vWorld = world.xyz;
  vColor = aColor;
  vShade = aShade;
  vShadow = uLightViewProjection * world;
  gl_Position = uViewProjection * world;
}
)";

// Points outside the shadow map count as lit, and the small depth offset keeps surfaces from
// shadowing themselves. Light wraps past the edge: a dot product of 0 still gives 0.35 / 1.35,
// about 0.26. A shade alpha above zero selects two tones, where light of 0.5 is softened to 0.85.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec4 vShade;
in vec4 vShadow;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uLightColor;
uniform float uShadowTexel;
uniform mediump sampler2DShadow uShadowMap;
out vec4 fragColor;
float Lit(vec3 p, vec2 offset) {
  return texture(uShadowMap, vec3(p.xy + offset * uShadowTexel, p.z));
}
float Shadow() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  p.z -= 0.0015;
  // Four bilinear comparisons: soft edges at a small cost.
  float s = Lit(p, vec2(-0.7, -0.7)) + Lit(p, vec2(0.7, -0.7)) + Lit(p, vec2(-0.7, 0.7)) + Lit(p, vec2(0.7, 0.7));
  return s * 0.25;
}
void main() {
  vec3 n = normalize(vNormal);
  // Thin blades and open meshes are seen from both sides: light the side
  // that faces the camera.
  if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
  float wrap = clamp((dot(n, uToLight) + 0.35) / 1.35, 0.0, 1.0);
  float sun = Shadow();
  float shadow = mix(0.35, 1.0, sun);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 light = ambient + uLightColor * wrap * shadow;
  if (vShade.a > 0.0) {
    // Two tones with a crisp edge: the main colour where the light falls
    // steeply, the shade colour on the side turned from it and in shadow.
    // The light stands high, so the edge sits well up the slope: seen from
    // the follow camera a capsule is shaded on about its far third. The
    // tones carry the form, so the light only softly varies them.
    float band = smoothstep(0.38, 0.46, dot(n, uToLight)) * smoothstep(0.3, 0.6, sun);
    vec3 tone = mix(vShade.rgb, vColor.rgb, band);
    fragColor = vec4(tone * mix(light, vec3(1.0), 0.7), 1.0);
    return;
  }
  fragColor = vec4(vColor.rgb * light, 1.0);
}
)";

// The test for hidden instances has to match kLitVertex, or an invisible object would still cast a
// shadow.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aRow0;
layout(location = 4) in vec4 aRow1;
layout(location = 5) in vec4 aRow2;
layout(location = 6) in vec4 aColor;
uniform mat4 uLightViewProjection;
void main() {
  if (aColor.a <= 0.0) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    return;
  }
  mat4 model = transpose(mat4(aRow0, aRow1, aRow2, vec4(0.0, 0.0, 0.0, 1.0)));
  gl_Position = uLightViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Depth comes from gl_Position, so the colour carries no information.
const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Positions arrive as finished world space corners from RenderWorld::AddParticles; aCorner serves
// only the round falloff.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec4 vColor;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Draws a soft disc inside the quad: full alpha up to 0.55 from the centre, half at 0.775 and none
// from 1 on, so the quad's corners are discarded.
const char* const kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float d = length(vCorner);
  float a = vColor.a * (1.0 - smoothstep(0.55, 1.0, d));
  if (a <= 0.003) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Maps 0..uScreen to -1..1 without flipping y: on an 800 by 600 screen, (0, 0) lands at the bottom
// left and (400, 300) in the centre.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in float aRadius;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out float vRadius;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vRadius = aRadius;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The atlas's red channel is the coverage, so solid shapes need a filled texel. vShape holds the
// offset from the centre and the half size. With half size (50, 20) and radius 10, the point (50,
// 0) has distance 0 and gets half alpha.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in float vRadius;
uniform mediump sampler2D uAtlas;
out vec4 fragColor;
void main() {
  float a = vColor.a * texture(uAtlas, vUv).r;
  if (vRadius > 0.0) {
    // Rounded rectangle: distance to the corner circle, one pixel of edge.
    vec2 q = abs(vShape.xy) - vShape.zw + vec2(vRadius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vRadius;
    a *= clamp(0.5 - d, 0.0, 1.0);
  }
  if (a <= 0.002) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace engine::render::shaders
