// GPU copies of meshes: one indexed vertex buffer per shared mesh, uploaded on first use.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "catalogue/u_mesh.h"
#include "view/r_globject.h"
#include "view/u_visibleset.h"

namespace kx {

/// Vertex attribute locations shared by every program of the renderer.
enum TGlAttribute : GLuint {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrTexCoord = 2,
    kAttrRow0 = 3,  ///< world matrix rows 0..2 (per instance)
    kAttrRow1 = 4,
    kAttrRow2 = 5,
    kAttrDiffuse = 6,   ///< per instance
    kAttrEmission = 7,  ///< per instance
    kAttrAmbient = 8,   ///< per instance
};

/// What one instance carries: 3 rows of the world matrix, diffuse, emission, ambient.
struct TGlInstance {
    float Row[3][4];
    float Diffuse[4];
    float Emission[4];
    float Ambient[4];
};
static_assert(sizeof(TGlInstance) == 24 * sizeof(float));

/// Sets up the per-instance attributes of the bound vertex array from the bound buffer, from
/// its instance `firstInstance` on.
void SetupInstanceAttributes(size_t firstInstance = 0);

/// An instance lit per part, in floats: the world matrix's rows, diffuse, the emission and every
/// ambient term summed up, then for each light the direction to it in the part's own
/// coordinates with its attenuation, and the half-way vector between it and the eye.
constexpr size_t PartLitFloats(int lights) {
    return 20 + 8 * size_t(lights);
}
constexpr GLuint kAttrPartBase = 7;
constexpr GLuint kAttrPartLights = 8;  ///< two for each light

/// Sets up the attributes of instances lit per part with that many lights, as SetupInstance-
/// Attributes does those of the others.
void SetupPartLitAttributes(int lights, size_t firstInstance = 0);

struct TGlGpuMesh {
    TGlBuffer Vertices;
    TGlBuffer Indices;
    TGlVertexArray SingleVao;  ///< per-instance attributes left disabled: constants per draw
    GLsizei IndexCount = 0;
    GLenum IndexType = GL_UNSIGNED_INT;
    bool HasTexCoords = false;
    TVector3f Center;  ///< bounding sphere in mesh coordinates
    float Radius = 0;
    TVector3f HalfSize;       ///< of the bounding box around Center, in mesh coordinates
    uint64_t Generation = 0;  ///< new for every upload, so users can tell a replaced mesh

    /// The triangles of each cell of the mesh's visible sets, once they are attached: cell c's
    /// indices start at CellFirst[c] in CellIndices and end where the next cell's start.
    TGlBuffer CellIndices;
    std::vector<GLsizei> CellFirst;
    int CellsPerSide = 0;  ///< 0: no sets attached
    float CellReach = 0;   ///< sine of the sets' margin: the widest part radius per distance

    /// Binds this mesh's vertices and indices into the bound vertex array; with a cell, the
    /// indices of the cells instead.
    void BindVertexAttributes(bool cells = false) const;
    void DrawInstanced(GLsizei instances) const;
    /// Draws only the triangles of one cell; CellIndices must be bound. A first instance other
    /// than 0 needs the GL's first-instance draws.
    void DrawCellInstanced(int cell, GLsizei instances, GLuint firstInstance = 0) const;
    GLsizei CellIndexCount(int cell) const {
        return CellFirst[size_t(cell) + 1] - CellFirst[size_t(cell)];
    }
};

class TGlMeshCache {
public:
    /// The GPU copy of the mesh, uploaded on first use; nullptr for an empty mesh.
    const TGlGpuMesh* Get(const TMeshPtr& mesh);
    /// Uploads the visible sets made of the mesh (the mesh must have its copy already).
    void AttachVisibleSets(const TMeshPtr& mesh, const TVisibleSets& sets);
    /// Frees the copies of meshes nobody holds any more.
    void Collect();
    size_t Size() const { return m_entries.size(); }
    /// Number of uploads so far (a test sees whether an unchanged mesh was uploaded again).
    uint64_t Uploads() const { return m_generation; }

private:
    struct TEntry {
        std::weak_ptr<const TMesh> Owner;
        std::unique_ptr<TGlGpuMesh> Gpu;
    };
    std::unordered_map<const TMesh*, TEntry> m_entries;
    uint64_t m_generation = 0;
};

}  // namespace kx
