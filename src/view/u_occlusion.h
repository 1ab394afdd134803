// Which parts lie wholly behind what is already drawn: a pyramid of the depth buffer's farthest
// values, against which a part's bounding sphere is tested before its triangles are sent.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/u_vector.h"
#include "view/r_math.h"

namespace kx {

/// The farthest depth of each block of pixels, for blocks of 1, 2, 4, ... pixels a side.
/// Depths are window depths (0 near, 1 far) as the depth buffer holds them, rows bottom up.
class TDepthPyramid {
public:
    /// Room for `width` x `height` depths, row by row from the bottom, to be written before
    /// Build. The storage of earlier pictures is used again: this runs every tested frame.
    float* Base(int width, int height);
    /// Makes the coarser levels from the depths written into Base.
    void Build();
    bool Empty() const { return m_levels.empty(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    /// True when every pixel of the rectangle (inclusive pixel bounds, clipped to the picture)
    /// already holds something nearer than `nearest`: whatever lies in the rectangle no nearer
    /// than that cannot show.
    bool Hides(int x0, int y0, int x1, int y1, float nearest) const;

private:
    struct TLevel {
        int Width = 0;
        int Height = 0;
        std::vector<float> Far;
    };
    std::vector<TLevel> m_levels;
    int m_width = 0;
    int m_height = 0;
};

/// Whether a box may show in a picture of that size whose depth buffer the pyramid holds: the
/// box with that centre and those half sizes in the coordinates `toClip` takes to clip space
/// (a part's own, with the view's projection, view and the part's placement). Conservative: it
/// answers false only when the box projects wholly behind what is drawn; a box reaching behind
/// the eye may always show.
bool MayShow(const TDepthPyramid& depth, const TGlMatrix& toClip, const TVector3f& centre,
             const TVector3f& halfSize);

}  // namespace kx
