#pragma once

namespace engine::render {
// Registers the drawing components for scene documents.
void RegisterRenderComponents();
}
