// Feeds arbitrary bytes to the project settings (tags and layers) and the
// material settings, as files in an assets folder of their own: the first
// byte picks which file, the rest is its text. A bad file is refused with a
// logged reason; the store and the materials stay usable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "fuzz/FuzzAssets.h"

namespace {

namespace fs = std::filesystem;

const char kProject[] = R"({"tags": ["Leaf", "Player"], "layers": {"8": "Player", "9": "Leaf"}})";

// An assets folder of this process's own, removed again at exit.
struct ScratchFolder {
  ScratchFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("leafgame-fuzz-settings-" + std::to_string(::getpid()));
    fs::create_directories(path / "settings");
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

const fs::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

void Write(const std::string& name, const char* data, std::size_t size) {
  std::ofstream(Folder() / "settings" / name, std::ios::binary | std::ios::trunc)
      .write(data, static_cast<std::streamsize>(size));
}

void ReadMaterials(const char* data, std::size_t size) {
  Write("project.json", kProject, sizeof kProject - 1);
  Write("materials.json", data, size);
  if (!engine::Assets::Get().SetRoot(Folder())) std::abort();  // the project file is good
  engine::render::Material::ClearShared();
  // Every material the file names, and one it may not.
  const auto all = nlohmann::json::parse(data, data + size, nullptr, false);
  if (all.is_object())
    for (auto it = all.begin(); it != all.end(); ++it) engine::render::Material::Shared(it.key());
  engine::render::Material::Shared("Leaf");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz::QuietLog(), true);
  (void)quiet;
  if (size == 0) return 0;
  const char* text = reinterpret_cast<const char*>(data + 1);
  if (data[0] & 1) {
    ReadMaterials(text, size - 1);
  } else {
    Write("project.json", text, size - 1);
    engine::Assets::Get().SetRoot(Folder());
  }
  return 0;
}
