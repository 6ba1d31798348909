/*
 * Copies a mesh into GL buffers at construction and records their layout in a vertex array for
 * single draws. BindTo applies the same layout to whichever vertex array is bound, so other arrays
 * can share these buffers.
 */
#include "engine/render/GpuMesh.h"

#include <vector>

namespace engine::render {

GpuMesh::GpuMesh(const Mesh& mesh) {
  std::vector<float> data;
  data.reserve(mesh.vertices.size() * 6);
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    // A vertex without a normal gets straight up, so each one still fills six floats.
    glm::vec3 n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
    data.insert(data.end(), {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z, n.x, n.y, n.z});
  }
  glGenBuffers(1, &vertices_);
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &indices_);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // The element buffer binding is stored in the bound vertex array, so vao_ must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  indexCount_ = static_cast<GLsizei>(mesh.indices.size());
  BindTo();
  glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vertices_);
  glDeleteBuffers(1, &indices_);
}

void GpuMesh::BindTo() const {
  glBindBuffer(GL_ARRAY_BUFFER, vertices_);
  glEnableVertexAttribArray(0);
  // Stride is 24 bytes: position at byte 0, normal at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
}

}  // namespace engine::render
