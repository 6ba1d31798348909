/*
 * Adds the drawing component types to the component registry, so that scene documents can refer to
 * them.
 */
#include "engine/render/RegisterRender.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralMotion.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::render {
// Each call registers just the type it names, so a new drawing component needs its own line.
void RegisterRenderComponents() {
  ComponentRegistry::Register<MeshFilter>();
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<ParticleSystem>();
  ComponentRegistry::Register<Animator>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<ProceduralMotion>();
}
}  // namespace engine::render
