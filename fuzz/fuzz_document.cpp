// Feeds arbitrary bytes to the document reader the way the game reads its
// assets: a JSON object with "objects" as a scene, anything else as a
// template, with templates named inside taken from the shipped assets.
// Whatever the input, reading ends in objects or in errors that say why,
// never in a crash, an endless recursion or a leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "fuzz/FuzzAssets.h"
#include "game/RegisterComponents.h"

namespace {

bool Prepare() {
  fuzz::QuietLog();
  game::RegisterComponents();
  return engine::Assets::Get().SetRoot(fuzz::ShippedAssets());
}

void Read(const engine::Json& document) {
  engine::Scene scene("fuzz");
  engine::LoadContext ctx("templates/Fuzz.json", engine::Assets::Get());
  if (document.is_object() && document.contains("objects")) {
    if (const engine::Json* objects = engine::Assets::SceneObjects(document, ctx)) {
      engine::ReadObjects(*objects, scene, ctx);
      ctx.RunDeferred();
    }
  } else if (!engine::ReadObject(document, scene, nullptr, ctx)) {
    if (!ctx.Failed()) std::abort();  // no object and no reason
  } else {
    ctx.RunDeferred();
  }
  // The shipped templates stay cached from one input to the next, as in the
  // game; the cache holds at most the templates on disk.
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool ready = Prepare();
  if (!ready) std::abort();
  const std::vector<unsigned char> bytes(data, data + size);
  std::string error;
  const auto document = engine::Assets::ParseJson(bytes, error);
  if (!document) {
    if (error.empty()) std::abort();
    return 0;
  }
  Read(*document);
  return 0;
}
