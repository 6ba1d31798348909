#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// How components declare their fields once, so that scene documents can set
// them by name and copies can remap their references. A component type lists
// its fields in a static Reflect function:
//
//   static void Reflect(engine::FieldBuilder<LeavesSpawner>& f) {
//     f.Field("amount", &LeavesSpawner::amount);
//     f.Field("image", &LeavesSpawner::image);
//   }
//
// The default of a field lives only in its member initialiser.
namespace engine {

class Assets;
class Image;
class Mesh;
class Template;

// Old identity -> the copy, while a hierarchy is being copied.
class CloneMap {
 public:
  void Add(HandleId from, Object* to) { map_[from.Packed()] = to; }
  Object* Find(HandleId id) const {
    auto it = map_.find(id.Packed());
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<uint64_t, Object*> map_;
};

// State of one document load: where we are (for error messages), the ids of
// the document's objects, and references waiting for every object to exist.
class LoadContext {
 public:
  LoadContext(std::string file, Assets& assets) : file_(std::move(file)), assets_(assets) {}

  Assets& assets() const { return assets_; }
  void Error(std::string_view message);
  bool Failed() const { return !errors_.empty(); }
  const std::vector<std::string>& Errors() const { return errors_; }

  // The current position, as "file: object 'A/B', component 'C', field 'd'".
  std::string Where() const;
  std::string objectPath;
  std::string component;
  std::string field;

  void DefineId(const std::string& id, GameObject& object);
  GameObject* FindId(const std::string& id) const;
  // Runs f after every object of the document exists, with the position
  // (object, component, field) it was queued at.
  void Defer(std::function<void(LoadContext&)> f);
  void RunDeferred();

 private:
  std::string file_;
  Assets& assets_;
  std::vector<std::string> errors_;
  std::unordered_map<std::string, GameObject*> ids_;
  struct Pending {
    std::string objectPath, component, field;
    std::function<void(LoadContext&)> run;
  };
  std::vector<Pending> deferred_;
};

using Json = nlohmann::json;

const char* JsonTypeName(const Json& j);

// --- codecs ------------------------------------------------------------------
// FieldCodec<T>::Read(json, T&, ctx) -> bool; FieldCodec<T>::kReference says
// whether T holds object references (then Remap is meaningful).
template <class T, class Enable = void>
struct FieldCodec;

// Enumerations read their names; a type opts in by specialising EnumNames.
template <class E>
struct EnumNames;  // static constexpr std::array<std::pair<const char*, E>, N> kNames

// Plain records with a static Reflect(FieldBuilder<S>&) read as JSON objects.
template <class S, class = void>
struct IsReflectedStruct : std::false_type {};

class FieldList;

template <class Owner>
class FieldBuilder;

namespace fields_detail {
// Reads an object id (or null) and, once every object of the document
// exists, calls resolve with the object it names; a missing id is an error.
bool ReadObjectId(const Json& j, LoadContext& ctx, std::function<void(GameObject*, LoadContext&)> resolve);
bool ReadNumber(const Json& j, double& out, LoadContext& ctx);
bool ReadFloats(const Json& j, float* out, int n, LoadContext& ctx);
// For the codecs in this header, which see JSON values only as declared:
// the text of a string value (nullptr for any other value),
const std::string* StringOf(const Json& j);
// an integer value (false, and no error, for any other value),
bool IntegerOf(const Json& j, int64_t& out);
// the length of an array (none, with an error, for any other value) and its elements,
std::optional<size_t> ArraySize(const Json& j, LoadContext& ctx);
const Json& ElementOf(const Json& array, size_t i);
// and whether a value is an object (an error if not).
bool ExpectObject(const Json& j, LoadContext& ctx);
template <class E>
concept HasEnumNames = requires { EnumNames<E>::kNames; };
}  // namespace fields_detail

template <>
struct FieldCodec<bool> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<int> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, int& out, LoadContext& ctx);
};
template <>
struct FieldCodec<float> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<glm::vec2> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, glm::vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<glm::vec3> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, glm::vec3& out, LoadContext& ctx);
};
// Rotations are written as Euler angles in degrees, [x, y, z].
template <>
struct FieldCodec<glm::quat> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, glm::quat& out, LoadContext& ctx);
};
// Colours are HTML colour strings or [r, g, b(, a)] in 0..1.
template <>
struct FieldCodec<Color> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, Color& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<const Image>> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, std::shared_ptr<const Image>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, std::shared_ptr<const Mesh>& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::shared_ptr<const Template>> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, std::shared_ptr<const Template>& out, LoadContext& ctx);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool kReference = false;
  static bool Read(const Json& j, E& out, LoadContext& ctx) {
    if constexpr (fields_detail::HasEnumNames<E>) {
      if (const std::string* text = fields_detail::StringOf(j)) {
        for (const auto& [name, value] : EnumNames<E>::kNames)
          if (*text == name) {
            out = value;
            return true;
          }
        ctx.Error("unknown value '" + *text + "'");
        return false;
      }
    }
    int64_t number = 0;
    if (fields_detail::IntegerOf(j, number)) {
      out = static_cast<E>(number);
      return true;
    }
    ctx.Error(std::string("expected an enumeration name or number, found ") + JsonTypeName(j));
    return false;
  }
};

// A reference to an object of the document, written as the object's "id".
template <>
struct FieldCodec<Handle<GameObject>> {
  static constexpr bool kReference = true;
  static bool Read(const Json& j, Handle<GameObject>& out, LoadContext& ctx);
  static void Remap(Handle<GameObject>& h, const CloneMap& map) {
    if (Object* o = map.Find(h.Id())) h = Handle<GameObject>(static_cast<GameObject*>(o));
  }
};

// A reference to a component, written as the id of its object; the field's
// type says which component of that object is meant.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool kReference = true;
  static bool Read(const Json& j, Handle<T>& out, LoadContext& ctx) {
    out = {};
    return fields_detail::ReadObjectId(j, ctx, [&out](GameObject* o, LoadContext& c) {
      T* t = o->GetComponent<T>();
      if (!t) return c.Error("object '" + o->Name() + "' has no " + ComponentType::Of<T>().name);
      out = Handle<T>(t);
    });
  }
  static void Remap(Handle<T>& h, const CloneMap& map) {
    if (Object* o = map.Find(h.Id())) h = Handle<T>(static_cast<T*>(static_cast<Component*>(o)));
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr bool kReference = FieldCodec<T>::kReference;
  static bool Read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
    std::optional<size_t> size = fields_detail::ArraySize(j, ctx);
    if (!size) return false;
    // Deferred references hold element addresses: size the vector first.
    out.clear();
    out.resize(*size);
    bool ok = true;
    for (size_t i = 0; i < *size; ++i) ok = FieldCodec<T>::Read(fields_detail::ElementOf(j, i), out[i], ctx) && ok;
    return ok;
  }
  static void Remap(std::vector<T>& v, const CloneMap& map) {
    if constexpr (kReference)
      for (auto& e : v) FieldCodec<T>::Remap(e, map);
  }
};

// --- field lists -------------------------------------------------------------

class FieldList {
 public:
  struct Field {
    std::string name;
    std::function<bool(void* owner, const Json&, LoadContext&)> read;
    std::function<void(void* owner, const CloneMap&)> remap;  // empty without references
  };

  const Field* Find(std::string_view name) const;
  const std::vector<Field>& All() const { return fields_; }
  bool HasReferences() const { return hasReferences_; }

  // Reads every member of a JSON object into owner; unknown names are errors.
  bool ReadObject(void* owner, const Json& j, LoadContext& ctx, std::initializer_list<std::string_view> skip = {}) const;

  // For component lists: owner pointer of a component of the listed type.
  void* (*ownerOf)(Component&) = nullptr;
  void Remap(Component& c, const CloneMap& map) const;

  void Add(Field f, bool reference) {
    hasReferences_ = hasReferences_ || reference;
    fields_.push_back(std::move(f));
  }

 private:
  std::vector<Field> fields_;
  bool hasReferences_ = false;
};

template <class Owner>
class FieldBuilder {
 public:
  explicit FieldBuilder(FieldList& list) : list_(list) {}

  // member may belong to a base class of Owner, so derived components can
  // list the fields they inherit.
  template <class M, class Base>
  FieldBuilder& Field(const char* name, M Base::*member) {
    static_assert(std::is_base_of_v<Base, Owner>, "the field must be a member of the type or of a base");
    using Codec = FieldCodec<M>;
    FieldList::Field f;
    f.name = name;
    f.read = [member](void* owner, const Json& j, LoadContext& ctx) {
      return Codec::Read(j, static_cast<Owner*>(owner)->*member, ctx);
    };
    if constexpr (Codec::kReference)
      f.remap = [member](void* owner, const CloneMap& map) { Codec::Remap(static_cast<Owner*>(owner)->*member, map); };
    list_.Add(std::move(f), Codec::kReference);
    return *this;
  }

 private:
  FieldList& list_;
};

template <class S>
struct IsReflectedStruct<S, std::void_t<decltype(S::Reflect(std::declval<FieldBuilder<S>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, S>> {};

template <class S>
const FieldList& StructFields() {
  static const FieldList list = [] {
    FieldList l;
    FieldBuilder<S> b(l);
    S::Reflect(b);
    return l;
  }();
  return list;
}

template <class S>
struct FieldCodec<S, std::enable_if_t<IsReflectedStruct<S>::value>> {
  static constexpr bool kReference = true;  // conservatively; Remap checks
  static bool Read(const Json& j, S& out, LoadContext& ctx) {
    if (!fields_detail::ExpectObject(j, ctx)) return false;
    return StructFields<S>().ReadObject(&out, j, ctx);
  }
  static void Remap(S& s, const CloneMap& map) {
    for (const auto& f : StructFields<S>().All())
      if (f.remap) f.remap(&s, map);
  }
};

}  // namespace engine
