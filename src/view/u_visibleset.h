// Which triangles of a mesh can show from a range of directions. Seen small, a part is drawn with
// only the triangles some direction near its own shows: not those facing away, nor those inside
// it, such as the tubes under a brick or the walls of its holes, which are most of a kit part.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "catalogue/u_mesh.h"

namespace kx {

/// The directions of the sphere in cells of an octahedral map, CellsPerSide squared of them.
/// Each cell holds the triangles that show from some direction of the cell, or of up to Margin
/// (radians) beyond it: a part seen in perspective shows each of its points from a slightly
/// different direction.
struct TVisibleSets {
    int CellsPerSide = 0;
    float Margin = 0;
    std::vector<uint32_t> Offsets;    ///< cell c holds Triangles[Offsets[c]] up to Offsets[c + 1]
    std::vector<uint32_t> Triangles;  ///< indices of the mesh's triangles, ascending in a cell

    int CellCount() const { return CellsPerSide * CellsPerSide; }
    std::span<const uint32_t> Cell(int cell) const {
        return {Triangles.data() + Offsets[size_t(cell)],
                Triangles.data() + Offsets[size_t(cell) + 1]};
    }
};

/// The cell a direction (towards the eye, any length but zero) falls in.
int DirectionCell(const TVector3f& direction, int cellsPerSide);

struct TVisibleSetOptions {
    /// Smaller cells hold fewer triangles each, but split the parts into more draws, and each
    /// cell holds its own list of indices: 144 cells keep about half of a kit part's triangles
    /// per cell, for about 470 bytes per triangle.
    int CellsPerSide = 12;
    /// Directions sampled per cell and side: about six degrees apart, so that a hole seen only
    /// along its axis is still looked into.
    int SamplesPerCell = 2;
    /// Samples across the mesh's bounding sphere per direction: at least one per pixel of the
    /// parts drawn this way, so that no sliver that shows is missed.
    int Resolution = 80;
    float Margin = 0.05f;
};

/// Looks at the mesh along directions spread over the sphere, with the depth test and back faces
/// culled as the view draws, and gathers per cell what showed. A triangle that faces away or is
/// covered from every sampled direction of a cell is in no set of it; the sets are exact for the
/// directions sampled and hold, at the resolution sampled, for those between.
TVisibleSets BuildVisibleSets(const TMesh& mesh, const TVisibleSetOptions& options = {});

}  // namespace kx
