// Which triangles of a mesh show from which directions: a small depth-buffer rasteriser of
// triangle numbers, run along directions spread evenly over an octahedral map.
#include "view/u_visibleset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx {

namespace {

float SignOf(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

// The octahedral map folds the lower half of the sphere over the corners of the square, so
// that equal squares of the map hold directions of about equal spread.
TVector3f DecodeOctahedral(float u, float v) {
    TVector3f d{u, v, 1 - std::fabs(u) - std::fabs(v)};
    if (d.Z < 0) {
        d.X = (1 - std::fabs(v)) * SignOf(u);
        d.Y = (1 - std::fabs(u)) * SignOf(v);
    }
    return Normalized(d);
}

float Angle(const TVector3f& a, const TVector3f& b) {
    return std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f));
}

// The map coordinate (-1 to 1) of a grid line.
float GridLine(int k, int cells) {
    return float(k) / float(cells) * 2 - 1;
}

// The widest angle from the direction at a square's centre to its edges, found along them.
float SquareRadius(float u0, float v0, float u1, float v1) {
    const TVector3f centre = DecodeOctahedral((u0 + u1) / 2, (v0 + v1) / 2);
    constexpr int kSteps = 4;
    float widest = 0;
    for (int k = 0; k <= kSteps; ++k) {
        const float t = float(k) / kSteps;
        const float u = u0 + (u1 - u0) * t, v = v0 + (v1 - v0) * t;
        for (const TVector3f& edge : {DecodeOctahedral(u, v0), DecodeOctahedral(u, v1),
                                      DecodeOctahedral(u0, v), DecodeOctahedral(u1, v)}) {
            widest = std::max(widest, Angle(centre, edge));
        }
    }
    return widest;
}

// Triangle numbers that a depth-tested, back-face-culled drawing of the mesh along a direction
// leaves in its picture.
class TIdRaster {
public:
    TIdRaster(const TMesh& mesh, int resolution)
        : m_mesh(mesh),
          m_size(resolution),
          m_depth(size_t(resolution) * size_t(resolution)),
          m_ids(m_depth.size()),
          m_stamp(mesh.TriangleCount(), 0),
          m_screen(mesh.Positions.size()) {
        TVector3f lo = mesh.Positions[0], hi = lo;
        for (const TVector3f& p : mesh.Positions) {
            lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
            hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
        }
        m_centre = (lo + hi) * 0.5f;
        m_radius = std::max(Length(hi - lo) * 0.5f, 1e-6f);
    }

    /// The triangles seen looking from `toEye` (unit) at the mesh, in no particular order.
    std::vector<uint32_t> Visible(const TVector3f& toEye, uint32_t pass) {
        const TVector3f up = std::fabs(toEye.Y) < 0.9f ? TVector3f{0, 1, 0} : TVector3f{1, 0, 0};
        const TVector3f x = Normalized(Cross(up, toEye));
        const TVector3f y = Cross(toEye, x);
        const float scale = 0.5f * float(m_size) / m_radius;
        const float half = 0.5f * float(m_size);
        for (size_t k = 0; k < m_screen.size(); ++k) {
            const TVector3f p = m_mesh.Positions[k] - m_centre;
            m_screen[k] = {Dot(p, x) * scale + half, Dot(p, y) * scale + half, Dot(p, toEye)};
        }
        std::fill(m_depth.begin(), m_depth.end(), -INFINITY);
        std::fill(m_ids.begin(), m_ids.end(), kNone);
        const uint32_t count = uint32_t(m_mesh.TriangleCount());
        for (uint32_t t = 0; t < count; ++t) {
            Draw(t);
        }
        std::vector<uint32_t> seen;
        for (const uint32_t id : m_ids) {
            if (id != kNone && m_stamp[id] != pass) {
                m_stamp[id] = pass;
                seen.push_back(id);
            }
        }
        return seen;
    }

private:
    static constexpr uint32_t kNone = ~0u;

    void Draw(uint32_t t) {
        const TVector3f& a = m_screen[3 * size_t(t)];
        const TVector3f& b = m_screen[3 * size_t(t) + 1];
        const TVector3f& c = m_screen[3 * size_t(t) + 2];
        // Counter-clockwise on the picture is facing the eye; the GL culls the others.
        const float area = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
        if (!(area > 0)) {
            return;
        }
        const int x0 = std::max(0, int(std::ceil(std::min({a.X, b.X, c.X}) - 0.5f)));
        const int x1 = std::min(m_size - 1, int(std::floor(std::max({a.X, b.X, c.X}) - 0.5f)));
        const int y0 = std::max(0, int(std::ceil(std::min({a.Y, b.Y, c.Y}) - 0.5f)));
        const int y1 = std::min(m_size - 1, int(std::floor(std::max({a.Y, b.Y, c.Y}) - 0.5f)));
        const float inv = 1 / area;
        for (int py = y0; py <= y1; ++py) {
            const float sy = float(py) + 0.5f;
            for (int px = x0; px <= x1; ++px) {
                const float sx = float(px) + 0.5f;
                const float wa = (c.X - b.X) * (sy - b.Y) - (c.Y - b.Y) * (sx - b.X);
                const float wb = (a.X - c.X) * (sy - c.Y) - (a.Y - c.Y) * (sx - c.X);
                const float wc = (b.X - a.X) * (sy - a.Y) - (b.Y - a.Y) * (sx - a.X);
                if (wa < 0 || wb < 0 || wc < 0) {
                    continue;
                }
                const float z = (wa * a.Z + wb * b.Z + wc * c.Z) * inv;
                const size_t at = size_t(py) * size_t(m_size) + size_t(px);
                if (z > m_depth[at]) {
                    m_depth[at] = z;
                    m_ids[at] = t;
                }
            }
        }
    }

    const TMesh& m_mesh;
    int m_size;
    std::vector<float> m_depth;
    std::vector<uint32_t> m_ids;
    std::vector<uint32_t> m_stamp;
    std::vector<TVector3f> m_screen;
    TVector3f m_centre;
    float m_radius = 1;
};

}  // namespace

int DirectionCell(const TVector3f& d, int cellsPerSide) {
    const float l1 = std::fabs(d.X) + std::fabs(d.Y) + std::fabs(d.Z);
    float u = l1 > 0 ? d.X / l1 : 0, v = l1 > 0 ? d.Y / l1 : 0;
    if (d.Z < 0) {
        const float fu = u;
        u = (1 - std::fabs(v)) * SignOf(fu);
        v = (1 - std::fabs(fu)) * SignOf(v);
    }
    const int n = cellsPerSide;
    const int i = std::clamp(int((u + 1) * 0.5f * float(n)), 0, n - 1);
    const int j = std::clamp(int((v + 1) * 0.5f * float(n)), 0, n - 1);
    return j * n + i;
}

TVisibleSets BuildVisibleSets(const TMesh& mesh, const TVisibleSetOptions& options) {
    TVisibleSets sets;
    const int cells = std::max(1, options.CellsPerSide);
    if (mesh.Positions.size() < 3) {
        return sets;
    }
    sets.CellsPerSide = cells;
    sets.Margin = options.Margin;

    // What shows along each sampled direction, and the widest gap between samples.
    const int fine = cells * std::max(1, options.SamplesPerCell);
    std::vector<TVector3f> directions;
    std::vector<std::vector<uint32_t>> seen;
    TIdRaster raster(mesh, std::max(8, options.Resolution));
    float gap = 0;
    for (int j = 0; j < fine; ++j) {
        for (int i = 0; i < fine; ++i) {
            const float u0 = GridLine(i, fine), u1 = GridLine(i + 1, fine);
            const float v0 = GridLine(j, fine), v1 = GridLine(j + 1, fine);
            directions.push_back(DecodeOctahedral((u0 + u1) / 2, (v0 + v1) / 2));
            gap = std::max(gap, SquareRadius(u0, v0, u1, v1));
            seen.push_back(raster.Visible(directions.back(), uint32_t(seen.size() + 1)));
        }
    }

    // A cell holds what any sample within its reach showed: its own square, the margin, and
    // the gap, so that a direction between samples has a sample on every side of it.
    std::vector<uint32_t> mark(mesh.TriangleCount(), 0);
    sets.Offsets.push_back(0);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const float u0 = GridLine(i, cells), u1 = GridLine(i + 1, cells);
            const float v0 = GridLine(j, cells), v1 = GridLine(j + 1, cells);
            const TVector3f centre = DecodeOctahedral((u0 + u1) / 2, (v0 + v1) / 2);
            const float reach = SquareRadius(u0, v0, u1, v1) + options.Margin + gap;
            const float nearest = std::cos(std::min(reach, std::numbers::pi_v<float>));
            const uint32_t stamp = uint32_t(j * cells + i + 1);
            const size_t first = sets.Triangles.size();
            for (size_t k = 0; k < directions.size(); ++k) {
                if (Dot(directions[k], centre) < nearest) {
                    continue;
                }
                for (const uint32_t t : seen[k]) {
                    if (mark[t] != stamp) {
                        mark[t] = stamp;
                        sets.Triangles.push_back(t);
                    }
                }
            }
            std::sort(sets.Triangles.begin() + std::ptrdiff_t(first), sets.Triangles.end());
            sets.Offsets.push_back(uint32_t(sets.Triangles.size()));
        }
    }
    return sets;
}

}  // namespace kx
