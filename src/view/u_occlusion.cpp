// Which parts lie wholly behind what is already drawn.
#include "view/u_occlusion.h"

#include <algorithm>
#include <cmath>

namespace kx {

namespace {

// Depths a part must lie behind what is drawn to count as hidden: a few steps of a 24-bit
// depth buffer, so a part touching another face to face is always drawn.
constexpr float kDepthMargin = 1e-6f;

}  // namespace

float* TDepthPyramid::Base(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    // One level for each halving down to a single block; vectors keep their capacity.
    size_t count = 1;
    for (int w = m_width, h = m_height; w > 1 || h > 1; w = (w + 1) / 2, h = (h + 1) / 2) {
        ++count;
    }
    m_levels.resize(m_width == 0 || m_height == 0 ? 0 : count);
    for (size_t k = 0; k < m_levels.size(); ++k) {
        TLevel& l = m_levels[k];
        l.Width = k == 0 ? m_width : (m_levels[k - 1].Width + 1) / 2;
        l.Height = k == 0 ? m_height : (m_levels[k - 1].Height + 1) / 2;
        l.Far.resize(size_t(l.Width) * size_t(l.Height));
    }
    return m_levels.empty() ? nullptr : m_levels.front().Far.data();
}

void TDepthPyramid::Build() {
    for (size_t k = 1; k < m_levels.size(); ++k) {
        const TLevel& fine = m_levels[k - 1];
        TLevel& coarse = m_levels[k];
        for (int y = 0; y < coarse.Height; ++y) {
            const int y0 = 2 * y, y1 = std::min(2 * y + 1, fine.Height - 1);
            for (int x = 0; x < coarse.Width; ++x) {
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, fine.Width - 1);
                const auto at = [&fine](int fx, int fy) {
                    return fine.Far[size_t(fy) * size_t(fine.Width) + size_t(fx)];
                };
                coarse.Far[size_t(y) * size_t(coarse.Width) + size_t(x)] =
                    std::max(std::max(at(x0, y0), at(x1, y0)), std::max(at(x0, y1), at(x1, y1)));
            }
        }
    }
}

bool TDepthPyramid::Hides(int x0, int y0, int x1, int y1, float nearest) const {
    if (m_levels.empty()) {
        return false;
    }
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    if (x0 > x1 || y0 > y1) {
        return true;  // nothing of it lies in the picture
    }
    // The finest level at which the rectangle covers at most eight blocks a side: coarser
    // blocks hold the farthest depth of more that lies around the part, and hide less.
    size_t level = 0;
    while (level + 1 < m_levels.size() &&
           ((x1 >> level) - (x0 >> level) > 7 || (y1 >> level) - (y0 >> level) > 7)) {
        ++level;
    }
    const TLevel& l = m_levels[level];
    for (int y = y0 >> level; y <= (y1 >> level); ++y) {
        for (int x = x0 >> level; x <= (x1 >> level); ++x) {
            if (!(l.Far[size_t(y) * size_t(l.Width) + size_t(x)] < nearest)) {
                return false;
            }
        }
    }
    return true;
}

bool MayShow(const TDepthPyramid& depth, const TGlMatrix& m, const TVector3f& c,
             const TVector3f& half) {
    if (depth.Empty()) {
        return true;
    }
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    float nearZ = INFINITY;
    for (int k = 0; k < 8; ++k) {
        const TVector3f p{c.X + ((k & 1) ? half.X : -half.X), c.Y + ((k & 2) ? half.Y : -half.Y),
                          c.Z + ((k & 4) ? half.Z : -half.Z)};
        float clip[4];
        for (int row = 0; row < 4; ++row) {
            clip[row] = m(row, 0) * p.X + m(row, 1) * p.Y + m(row, 2) * p.Z + m(row, 3);
        }
        // A corner at or behind the eye: the projection says nothing about the box.
        if (!(clip[3] > 1e-6f)) {
            return true;
        }
        const float x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        nearZ = std::min(nearZ, z);
    }
    const float w = float(depth.Width()), h = float(depth.Height());
    // Pixels whose centres the box may cover, and one more around for rounding.
    const auto pixel = [](float ndc, float size) { return (ndc * 0.5f + 0.5f) * size; };
    const float fx0 = std::floor(pixel(minX, w)) - 1, fx1 = std::floor(pixel(maxX, w)) + 1;
    const float fy0 = std::floor(pixel(minY, h)) - 1, fy1 = std::floor(pixel(maxY, h)) + 1;
    if (fx1 < 0 || fy1 < 0 || fx0 >= w || fy0 >= h) {
        return false;
    }
    const auto clampInt = [](float v, float hi) { return int(std::clamp(v, -1.0f, hi)); };
    const float nearest = std::clamp(nearZ * 0.5f + 0.5f, 0.0f, 1.0f);
    return !depth.Hides(clampInt(fx0, w), clampInt(fy0, h), clampInt(fx1, w), clampInt(fy1, h),
                        nearest - kDepthMargin);
}

}  // namespace kx
