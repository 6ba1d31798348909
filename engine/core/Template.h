#pragma once

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Scene;

// A stored object hierarchy that scenes copy with Scene::Instantiate. Its
// prototype objects live, asleep, in the asset store's prototype scene.
class Template {
 public:
  Template(std::string name, std::shared_ptr<Scene> prototypes, GameObject& root);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& Name() const { return name_; }
  const GameObject& Root() const { return *root_; }

 private:
  std::string name_;
  std::shared_ptr<Scene> prototypes_;
  GameObject* root_;
};

}  // namespace engine
