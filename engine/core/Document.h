#pragma once

#include <vector>

#include "engine/core/Fields.h"

namespace engine {

class Scene;

// Reads the objects of a scene or template document into scene, detached and
// asleep (see Scene::CreateDetached). Object members:
//   "name", "id" (for references), "tag", "layer", "active", "static",
//   "position" [x,y,z], "rotation" [x,y,z] Euler degrees, "scale" [x,y,z] or n,
//   "components" [{"type": "Name", "enabled": bool, <fields>...}],
//   "children" [objects], "template": "Name" (start from a copy of a template;
//   the members above then override or add to it).
// Errors go to ctx; references resolve in ctx.RunDeferred().
std::vector<GameObject*> ReadObjects(const Json& objects, Scene& scene, LoadContext& ctx);
GameObject* ReadObject(const Json& object, Scene& scene, GameObject* parent, LoadContext& ctx);

}  // namespace engine
