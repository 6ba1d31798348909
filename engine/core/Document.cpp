/*
 * Builds detached game objects in a scene from parsed JSON. Each root goes through ReadObject,
 * which starts either an empty object or a copy of a template, links it to its parent, lays the
 * document's own members and components over it, then calls itself for the children. Loading a
 * template can lead back into ReadObject, so one depth count covers both kinds of nesting. The
 * context's objectPath, component and field say where reading stands and end up in each error, so
 * they are kept in step with the work. Most mistakes are recorded and reading goes on.
 */
#include "engine/core/Document.h"

#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

namespace engine {
namespace {

constexpr std::string_view kObjectKeys[] = {"name", "id",   "tag",        "layer",    "active",  "static",
                                            "position", "rotation", "scale", "components", "children", "template"};

// How deep objects may nest, counting children and the templates they start
// from. Our levels nest four deep; the bound keeps a hostile document from
// exhausting the stack here or in anything that later walks the hierarchy.
constexpr int kMaxObjectDepth = 64;
// Reads nest through Assets::LoadTemplate, so the depth is one per thread.
thread_local int objectDepth = 0;

// Counts one ReadObject call for as long as it lives, so early returns give the level back too. A
// copy would count down twice for one count up.
struct DepthGuard {
  DepthGuard() { ++objectDepth; }
  ~DepthGuard() { --objectDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

bool IsObjectKey(std::string_view key) {
  for (auto k : kObjectKeys)
    if (k == key) return true;
  return false;
}

// Fills the component before the object receives it. An unknown type adds nothing, while a bad
// field is only reported and the component is still added.
void ReadComponent(const Json& j, GameObject& object, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    // The previous entry of the array may have left its name here, and the error would be blamed
    // on it.
    ctx.component.clear();
    ctx.field.clear();
    return ctx.Error("a component must be an object with a \"type\" name");
  }
  std::string typeName = j["type"].get<std::string>();
  ctx.component = typeName;
  ctx.field.clear();
  const ComponentType* type = ComponentRegistry::Find(typeName);
  if (!type || !type->create) return ctx.Error("unknown component type");
  std::unique_ptr<Component> c = type->create();
  if (j.contains("enabled")) {
    bool enabled = true;
    ctx.field = "enabled";
    if (FieldCodec<bool>::Read(j["enabled"], enabled, ctx)) c->SetEnabled(enabled);
  }
  // The field readers need the address of the concrete type, which can differ from that of its
  // Component base. ReadObject reports keys that are not fields, so the two handled here are
  // skipped.
  void* owner = type->fields->ownerOf(*c);
  type->fields->ReadObject(owner, j, ctx, {"type", "enabled"});
  ctx.field.clear();
  object.AddComponent(std::move(c), *type);
}

// A missing key or a rejected value leaves out as the caller set it, so callers put the fallback
// in first.
template <class T>
void ReadMember(const Json& j, const char* key, T& out, LoadContext& ctx) {
  if (!j.contains(key)) return;
  ctx.field = key;
  FieldCodec<T>::Read(j[key], out, ctx);
  ctx.field.clear();
}

// Null means the template could not be used; ReadObject then drops this object together with its
// children.
GameObject* StartObject(const Json& j, Scene& scene, LoadContext& ctx) {
  if (!j.contains("template")) return &scene.CreateDetached("GameObject");
  ctx.field = "template";
  std::string name;
  if (!FieldCodec<std::string>::Read(j["template"], name, ctx)) return nullptr;
  auto t = ctx.assets().LoadTemplate(name);
  ctx.field.clear();
  if (!t) {
    ctx.field = "template";
    ctx.Error("no usable template named '" + name + "'");
    ctx.field.clear();
    return nullptr;
  }
  return scene.CloneDetached(t->Root());
}

void ReadObjectMembers(const Json& j, GameObject& o, LoadContext& ctx) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!IsObjectKey(it.key())) {
      ctx.field = it.key();
      ctx.Error("unknown object member");
      ctx.field.clear();
    }
  std::string text;
  if (j.contains("tag")) {
    ReadMember(j, "tag", text, ctx);
    int tag = ProjectSettings::TagIndex(text);
    ctx.field = "tag";
    if (tag < 0) ctx.Error("tag '" + text + "' is not in the project's tag table");
    else o.SetTagIndex(tag);
    ctx.field.clear();
  }
  if (j.contains("layer")) {
    ReadMember(j, "layer", text, ctx);
    int layer = ProjectSettings::NameToLayer(text);
    ctx.field = "layer";
    if (layer < 0) ctx.Error("layer '" + text + "' is not in the project's layer table");
    else o.SetLayer(layer);
    ctx.field.clear();
  }
  bool flag = true;
  if (j.contains("active")) {
    ReadMember(j, "active", flag, ctx);
    o.SetActive(flag);
  }
  if (j.contains("static")) {
    // flag may still hold the value of "active"; a malformed "static" has to count as false.
    flag = false;
    ReadMember(j, "static", flag, ctx);
    o.SetStatic(flag);
  }
  Transform& t = o.transform();
  // Starting from the current pose lets a template's copy keep what the document leaves out: with
  // only "position" given, its rotation and scale stay.
  glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
  glm::quat r = t.LocalRotation();
  ReadMember(j, "position", p, ctx);
  ReadMember(j, "rotation", r, ctx);
  // A single number scales evenly: 2 becomes (2, 2, 2). Anything else goes to the vector codec,
  // which reports wrong shapes.
  if (j.contains("scale") && j["scale"].is_number()) {
    float u = 1;
    ReadMember(j, "scale", u, ctx);
    s = glm::vec3(u);
  } else {
    ReadMember(j, "scale", s, ctx);
  }
  t.SetLocalPose(p, r, s);
}

}  // namespace

GameObject* ReadObject(const Json& j, Scene& scene, GameObject* parent, LoadContext& ctx) {
  DepthGuard depth;
  std::string savedPath = ctx.objectPath;
  if (!j.is_object()) {
    ctx.Error(std::string("an object must be a JSON object, found ") + JsonTypeName(j));
    return nullptr;
  }
  // The guard has already counted this call, so level 64 still loads and level 65 is refused.
  if (objectDepth > kMaxObjectDepth) {
    ctx.Error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels (children and templates)");
    return nullptr;
  }
  std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
  // Set before the object is started, so that template errors name it too. A child "Door" of
  // "Tower" reads as "Tower/Door".
  ctx.objectPath = savedPath.empty() ? (name.empty() ? "GameObject" : name) : savedPath + "/" + name;
  ctx.component.clear();
  GameObject* o = StartObject(j, scene, ctx);
  if (!o) {
    ctx.objectPath = savedPath;
    return nullptr;
  }
  if (parent) scene.LinkDetached(*o, *parent);
  if (j.contains("name")) {
    ReadMember(j, "name", name, ctx);
    o->SetName(name);
  }
  if (j.contains("id")) {
    std::string id;
    ReadMember(j, "id", id, ctx);
    ctx.field = "id";
    // The first object keeps the id; defining it again would redirect references to the later one.
    if (ctx.FindId(id)) ctx.Error("id '" + id + "' is used twice");
    else ctx.DefineId(id, *o);
    ctx.field.clear();
  }
  ReadObjectMembers(j, *o, ctx);
  if (j.contains("components")) {
    if (!j["components"].is_array()) {
      ctx.field = "components";
      ctx.Error("expected an array of components");
      ctx.field.clear();
    } else {
      for (const Json& c : j["components"]) ReadComponent(c, *o, ctx);
      ctx.component.clear();
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) {
      ctx.field = "children";
      ctx.Error("expected an array of objects");
      ctx.field.clear();
    } else {
      // A child that fails has reported its error, and its siblings are still read.
      for (const Json& c : j["children"]) ReadObject(c, scene, o, ctx);
    }
  }
  ctx.objectPath = savedPath;
  return o;
}

// Roots that could not be started are left out, so positions in the result may not match those in
// the document.
std::vector<GameObject*> ReadObjects(const Json& objects, Scene& scene, LoadContext& ctx) {
  std::vector<GameObject*> roots;
  if (!objects.is_array()) {
    ctx.Error("\"objects\" must be an array");
    return roots;
  }
  for (const Json& j : objects)
    if (GameObject* o = ReadObject(j, scene, nullptr, ctx)) roots.push_back(o);
  return roots;
}

}  // namespace engine
