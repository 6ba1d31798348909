/*
 * Holds a share of the prototype scene, so the destructor can still destroy the root there.
 */
#include "engine/core/Template.h"

#include "engine/core/Scene.h"

namespace engine {

Template::Template(std::string name, std::shared_ptr<Scene> prototypes, GameObject& root)
    : name_(std::move(name)), prototypes_(std::move(prototypes)), root_(&root) {}

Template::~Template() { prototypes_->DestroyImmediate(*root_); }

}  // namespace engine
