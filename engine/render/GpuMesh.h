#pragma once

#include <cstdint>

#include "engine/core/Mesh.h"
#include "engine/render/Gl.h"

namespace engine::render {

// A mesh's vertices (position and normal, interleaved) and triangles on the
// GPU. GL context thread only.
class GpuMesh {
 public:
  explicit GpuMesh(const Mesh& mesh);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // Binds the mesh's buffers to attributes 0 and 1 of the bound vertex array,
  // and its index buffer.
  void BindTo() const;
  GLsizei IndexCount() const { return indexCount_; }
  // The vertex array for single draws, instance attributes off.
  GLuint SingleVao() const { return vao_; }

 private:
  GLuint vertices_ = 0;
  GLuint indices_ = 0;
  GLuint vao_ = 0;
  GLsizei indexCount_ = 0;
};

}  // namespace engine::render
