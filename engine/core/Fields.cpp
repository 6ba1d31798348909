/*
 * Turns JSON values into typed C++ fields and records what is wrong with them, and where.
 * FieldList::ReadObject matches the members of a JSON object to the listed fields and calls each
 * one's reader; the codecs here check the JSON type before they convert. A codec reports its own
 * error to the LoadContext and returns false, so callers need not report it again. References to
 * objects may name ones not read yet: they are queued with Defer and looked up by RunDeferred,
 * which must run after all the document's objects have defined their ids.
 */
#include "engine/core/Fields.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Image.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Mesh.h"
#include "engine/core/Template.h"

namespace engine {

// ---------------------------------------------------------------- context

void LoadContext::Error(std::string_view message) { errors_.push_back(Where() + ": " + std::string(message)); }

// Empty parts are left out. A full location looks like: level.json: object 'Tower/Door', component
// 'Lamp', field 'color'.
std::string LoadContext::Where() const {
  std::string w = file_;
  if (!objectPath.empty()) w += ": object '" + objectPath + "'";
  if (!component.empty()) w += ", component '" + component + "'";
  if (!field.empty()) w += ", field '" + field + "'";
  return w;
}

// Replaces an earlier entry without a word, so ReadObject asks FindId first. Only the address is
// kept: the object must stay alive until the deferred work has run.
void LoadContext::DefineId(const std::string& id, GameObject& object) { ids_[id] = &object; }

GameObject* LoadContext::FindId(const std::string& id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

// Stores the present location with the work, since by the time it runs the context has moved on
// and its errors would name the wrong place.
void LoadContext::Defer(std::function<void(LoadContext&)> f) {
  deferred_.push_back({objectPath, component, field, std::move(f)});
}

// Runs the work in the order it was queued. A queued function must not call Defer itself, as that
// would grow the list while this loop walks it.
void LoadContext::RunDeferred() {
  for (auto& p : deferred_) {
    objectPath = p.objectPath;
    component = p.component;
    field = p.field;
    p.run(*this);
  }
  deferred_.clear();
  objectPath.clear();
  component.clear();
  field.clear();
}

// The wording fits after "found" in the messages. Signed and unsigned integers are separate types
// in the library, and both reach the default.
const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    default: return "an integer";
  }
}

// ---------------------------------------------------------------- codecs

bool fields_detail::ReadNumber(const Json& j, double& out, LoadContext& ctx) {
  // Integers pass as well, so 3 is as good as 3.0 for a float field.
  if (!j.is_number()) {
    ctx.Error(std::string("expected a number, found ") + JsonTypeName(j));
    return false;
  }
  out = j.get<double>();
  // out is already overwritten when this check fails, so callers read into a local and use it only
  // on true.
  if (!std::isfinite(out)) {
    ctx.Error("expected a finite number");
    return false;
  }
  return true;
}

// The pointer leads into j itself and is good only while j lives unchanged. Null means not a
// string, and no error is recorded.
const std::string* fields_detail::StringOf(const Json& j) {
  return j.is_string() ? &j.get_ref<const std::string&>() : nullptr;
}

// Goes by how the number was written: 2 is accepted, 2.0 is not. The caller has to report the
// failure.
bool fields_detail::IntegerOf(const Json& j, int64_t& out) {
  if (!j.is_number_integer()) return false;
  out = j.get<int64_t>();
  return true;
}

// An empty array gives 0, while no value means that j was not an array and the error is recorded.
std::optional<size_t> fields_detail::ArraySize(const Json& j, LoadContext& ctx) {
  if (j.is_array()) return j.size();
  ctx.Error(std::string("expected an array, found ") + JsonTypeName(j));
  return std::nullopt;
}

// The library does not check the index here, so i must be below ArraySize.
const Json& fields_detail::ElementOf(const Json& array, size_t i) { return array[i]; }

bool fields_detail::ExpectObject(const Json& j, LoadContext& ctx) {
  if (j.is_object()) return true;
  ctx.Error(std::string("expected an object, found ") + JsonTypeName(j));
  return false;
}

// The length must be exactly n. A bad element stops the loop with the earlier ones already in out,
// which is why the codecs pass a local array and leave their field alone on failure.
bool fields_detail::ReadFloats(const Json& j, float* out, int n, LoadContext& ctx) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error("expected an array of " + std::to_string(n) + " numbers, found " + JsonTypeName(j) +
              (j.is_array() ? " of " + std::to_string(j.size()) : std::string()));
    return false;
  }
  for (int i = 0; i < n; ++i) {
    double d;
    if (!ReadNumber(j[static_cast<size_t>(i)], d, ctx)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool FieldCodec<bool>::Read(const Json& j, bool& out, LoadContext& ctx) {
  if (!j.is_boolean()) {
    ctx.Error(std::string("expected true or false, found ") + JsonTypeName(j));
    return false;
  }
  out = j.get<bool>();
  return true;
}

bool FieldCodec<int>::Read(const Json& j, int& out, LoadContext& ctx) {
  if (!j.is_number_integer()) {
    ctx.Error(std::string("expected an integer, found ") + JsonTypeName(j));
    return false;
  }
  // Read at 64 bits so that the range can be tested before narrowing: 3000000000 is reported
  // instead of wrapping to a negative int.
  auto v = j.get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
    ctx.Error("integer out of range");
    return false;
  }
  out = static_cast<int>(v);
  return true;
}

bool FieldCodec<float>::Read(const Json& j, float& out, LoadContext& ctx) {
  double d;
  if (!fields_detail::ReadNumber(j, d, ctx)) return false;
  out = static_cast<float>(d);
  return true;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& out, LoadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error(std::string("expected a string, found ") + JsonTypeName(j));
    return false;
  }
  out = j.get<std::string>();
  return true;
}

bool FieldCodec<glm::vec2>::Read(const Json& j, glm::vec2& out, LoadContext& ctx) {
  float v[2];
  if (!fields_detail::ReadFloats(j, v, 2, ctx)) return false;
  out = {v[0], v[1]};
  return true;
}

bool FieldCodec<glm::vec3>::Read(const Json& j, glm::vec3& out, LoadContext& ctx) {
  float v[3];
  if (!fields_detail::ReadFloats(j, v, 3, ctx)) return false;
  out = {v[0], v[1], v[2]};
  return true;
}

// Takes three angles; the four components of a raw quaternion are rejected for their count.
bool FieldCodec<glm::quat>::Read(const Json& j, glm::quat& out, LoadContext& ctx) {
  float v[3];
  if (!fields_detail::ReadFloats(j, v, 3, ctx)) return false;
  out = math::EulerDegrees(v[0], v[1], v[2]);
  return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& out, LoadContext& ctx) {
  if (j.is_string()) {
    auto c = ParseHtmlColor(j.get<std::string>());
    if (!c) {
      std::string message = j.get<std::string>();
      message.insert(0, 1, '\'');
      message.append("' is not an HTML colour");
      ctx.Error(message);
      return false;
    }
    out = *c;
    return true;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red. Values are not clamped.
    float v[4] = {0, 0, 0, 1};
    if (!fields_detail::ReadFloats(j, v, static_cast<int>(j.size()), ctx)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
  }
  ctx.Error(std::string("expected an HTML colour or [r, g, b, a], found ") + JsonTypeName(j));
  return false;
}

namespace {
// Null is a valid value and clears the reference. A value of the wrong type leaves out as it was,
// but a name that fails to load leaves it null.
template <class T, class Load>
bool ReadAsset(const Json& j, std::shared_ptr<const T>& out, LoadContext& ctx, const char* kind, Load load) {
  if (j.is_null()) {
    out = nullptr;
    return true;
  }
  if (!j.is_string()) {
    ctx.Error(std::string("expected the name of ") + kind + ", found " + JsonTypeName(j));
    return false;
  }
  std::string name = j.get<std::string>();
  out = load(name);
  if (!out) {
    ctx.Error(std::string("no usable ") + kind + " named '" + name + "'");
    return false;
  }
  return true;
}
}  // namespace

bool FieldCodec<std::shared_ptr<const Image>>::Read(const Json& j, std::shared_ptr<const Image>& out,
                                                    LoadContext& ctx) {
  return ReadAsset(j, out, ctx, "image", [&](const std::string& n) { return ctx.assets().LoadImage(n); });
}

bool FieldCodec<std::shared_ptr<const Mesh>>::Read(const Json& j, std::shared_ptr<const Mesh>& out,
                                                   LoadContext& ctx) {
  return ReadAsset(j, out, ctx, "mesh", [&](const std::string& n) { return ctx.assets().LoadMesh(n); });
}

bool FieldCodec<std::shared_ptr<const Template>>::Read(const Json& j, std::shared_ptr<const Template>& out,
                                                       LoadContext& ctx) {
  return ReadAsset(j, out, ctx, "template", [&](const std::string& n) { return ctx.assets().LoadTemplate(n); });
}

// True means only that the value is well formed; an unknown id is reported later, from
// RunDeferred. For null, resolve is never called.
bool fields_detail::ReadObjectId(const Json& j, LoadContext& ctx,
                                 std::function<void(GameObject*, LoadContext&)> resolve) {
  if (j.is_null()) return true;
  if (!j.is_string()) {
    ctx.Error(std::string("expected the id of an object, found ") + JsonTypeName(j));
    return false;
  }
  std::string id = j.get<std::string>();
  // The id is captured by value because the JSON may be gone when this runs.
  ctx.Defer([id, resolve = std::move(resolve)](LoadContext& c) {
    GameObject* o = c.FindId(id);
    if (!o) return c.Error("no object with id '" + id + "' in this document");
    resolve(o, c);
  });
  return true;
}

// The deferred work writes through a reference to out, so the handle must stay at the same address
// until RunDeferred. Components are held by pointer, so handing one to its object does not move
// its fields. Null or an unknown id leaves the handle empty.
bool FieldCodec<Handle<GameObject>>::Read(const Json& j, Handle<GameObject>& out, LoadContext& ctx) {
  out = {};
  return fields_detail::ReadObjectId(j, ctx, [&out](GameObject* o, LoadContext&) { out = Handle<GameObject>(o); });
}

// ---------------------------------------------------------------- field lists

const FieldList::Field* FieldList::Find(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

// Walks the document's keys, not the field list, so fields the document omits keep their values. j
// must be an object, because only objects have keys. Errors do not stop the walk; one pass reports
// them all.
bool FieldList::ReadObject(void* owner, const Json& j, LoadContext& ctx,
                           std::initializer_list<std::string_view> skip) const {
  bool ok = true;
  std::string savedField = ctx.field;
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool skipped = false;
    for (auto s : skip) skipped = skipped || s == it.key();
    if (skipped) continue;
    // Nested objects build a dotted path: "count" inside "waves" is reported as "waves.count".
    ctx.field = savedField.empty() ? it.key() : savedField + "." + it.key();
    const Field* f = Find(it.key());
    if (!f) {
      ctx.Error("unknown field");
      ok = false;
      continue;
    }
    // The reader stands before ok, since the other order would skip the remaining fields after the
    // first failure.
    ok = f->read(owner, it.value(), ctx) && ok;
  }
  ctx.field = savedField;
  return ok;
}

// Passes the fields that hold object references through the map. Lists without such fields return
// at once, and a field without a remap function is left alone.
void FieldList::Remap(Component& c, const CloneMap& map) const {
  if (!hasReferences_) return;
  void* owner = ownerOf(c);
  for (const auto& f : fields_)
    if (f.remap) f.remap(owner, map);
}

}  // namespace engine
