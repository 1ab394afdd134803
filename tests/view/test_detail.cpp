// Culling against the view and the choice of a part's detail by its size on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render_test_support.h"
#include "view/u_detail.h"
#include "view/u_meshsimplify.h"
#include "view/u_occlusion.h"
#include "view/u_visibleset.h"

using namespace kx;
using kxtest::MakeBox;
using kxtest::MakeCylinder;

TEST(Detail, FrustumKeepsWhatTouchesTheViewAndProjectedSizeFollowsDepth) {
    const TGlMatrix view = LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    const TGlMatrix proj = Perspective(90, 1, 0.1f, 100);
    const TFrustum frustum(proj * view);
    // At the origin (10 in front of the eye) a 90° view reaches 10 to each side.
    struct TCase {
        TVector3f Centre;
        float Radius;
        bool Inside;
    };
    const TCase cases[] = {
        {{0, 0, 0}, 1, true},       {{10.9f, 0, 0}, 1, true},  {{11.5f, 0, 0}, 1, false},
        {{0, -11.5f, 0}, 1, false}, {{0, 0, 11}, 0.5f, false},  // behind the eye
        {{0, 0, -90.5f}, 1, true},  {{0, 0, -92}, 1, false},    // beyond the far plane
        {{0, 0, 11}, 2, true},  // reaches past the eye into the view
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(frustum.Intersects(c.Centre, c.Radius), c.Inside)
            << c.Centre.X << " " << c.Centre.Y << " " << c.Centre.Z;
    }
    // A rod 20 long and 0.2 thick beside the view's right edge and parallel to it: its
    // bounding sphere reaches into the view, the rod does not; turned across the edge it does.
    const float s = std::sqrt(0.5f);
    const TVector3f rodCentre{0, 0, 0}, rodHalf{0.1f, 0.1f, 10};
    const TGlMatrix along = FrameMatrix({18, 0, -2}, {-s, 0, s}, {0, 1, 0});
    EXPECT_TRUE(frustum.Intersects(TransformPoint(along, rodCentre), 10.0f));
    EXPECT_FALSE(frustum.Intersects(along, rodCentre, rodHalf));
    EXPECT_TRUE(
        frustum.Intersects(FrameMatrix({18, 0, -2}, {s, 0, s}, {0, 1, 0}), rodCentre, rodHalf));
    // A unit sphere 10 deep in a 90° view 200 pixels high spans a tenth of the half height.
    EXPECT_NEAR(ProjectedRadius(1, 10, proj(1, 1), 200), 10, 1e-4);
    EXPECT_NEAR(ProjectedRadius(1, 20, proj(1, 1), 200), 5, 1e-4);
    EXPECT_GT(ProjectedRadius(1, 0, proj(1, 1), 200), 1e6);
    EXPECT_NEAR(MaxScale(Scaling({0.1f, 0.3f, 0.2f})), 0.3f, 1e-6);
}

TEST(Detail, SwitchPointsFollowQualityAndMotionWithHysteresis) {
    const TDetailSettings rest;
    TDetailSettings low;
    low.LowQuality = true;
    TDetailSettings moving;
    moving.Moving = true;
    const TDetailThresholds t = DetailThresholds(rest);
    EXPECT_GT(DetailThresholds(low).Allowance, t.Allowance);
    EXPECT_GT(DetailThresholds(moving).Allowance, t.Allowance);

    // Levels of a part 1 unit in radius: detailed, 0.01 off, 0.1 off. At 10 pixels per unit
    // the second level moves its surface by a tenth of a pixel, the third by a whole one.
    TDetailLevels levels(3);
    levels[1].Deviation = 0.01f;
    levels[2].Deviation = 0.1f;
    const float fine = t.Allowance / 0.01f;   // the second level just fits
    const float coarse = t.Allowance / 0.1f;  // the third level just fits
    struct TCase {
        float PixelsPerUnit;
        TDetailSettings Settings;
        int Previous;
        int Expected;
    };
    const TCase cases[] = {
        {fine * 3, rest, 1, 0},
        {fine * 0.9f, rest, 0, 0},  // inside the band: keeps the detailed mesh
        {fine * 0.8f, rest, 0, 1},
        {fine * 1.1f, rest, 1, 1},  // inside the band: keeps the simpler one
        {coarse * 0.5f, rest, 0, 2},
        {coarse * 1.1f, rest, 2, 2},
        {coarse * 1.3f, rest, 2, 1},
        {fine * 1.3f, low, 0, 1},
        {coarse * 1.3f, moving, 0, 2},
        {coarse * 0.5f, FullDetail(), 2, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ChooseDetail(10, c.PixelsPerUnit, levels, c.Settings, c.Previous), c.Expected)
            << c.PixelsPerUnit << " px per unit";
    }
    // Below the hidden size nothing is drawn, whatever the levels.
    EXPECT_EQ(ChooseDetail(t.Hidden / 4, 1, levels, rest, 0), kHiddenLevel);
    EXPECT_EQ(ChooseDetail(t.Hidden * 1.05f, 1, levels, rest, kHiddenLevel), kHiddenLevel);
    EXPECT_EQ(ChooseDetail(t.Hidden * 1.3f, 1, levels, rest, kHiddenLevel), 2);
    EXPECT_EQ(ChooseDetail(t.Hidden / 4, 1, levels, FullDetail(), kHiddenLevel), 0);
}

TEST(Detail, SimplerMeshesStayWithinTheirToleranceAndKeepTheirShading) {
    const TMeshPtr cylinder = MakeCylinder(1, 2, 64);
    for (const float tolerance : {0.002f, 0.01f, 0.05f}) {
        const TSimplified simple = SimplifyMesh(*cylinder, tolerance);
        EXPECT_LE(simple.Deviation, tolerance);
        EXPECT_LE(MeshDeviation(*cylinder, simple.Mesh), tolerance * 1.5f) << tolerance;
        EXPECT_LT(simple.Mesh.TriangleCount(), cylinder->TriangleCount()) << tolerance;
        // Smooth sides stay smooth and the caps flat: every corner's normal is one the
        // cylinder had there and leans the face's way.
        for (size_t t = 0; t < simple.Mesh.Positions.size(); t += 3) {
            const auto& p = simple.Mesh.Positions;
            const TVector3f face = Normalized(Cross(p[t + 1] - p[t], p[t + 2] - p[t]));
            for (size_t k = t; k < t + 3; ++k) {
                const TVector3f& n = simple.Mesh.Normals[k];
                EXPECT_GT(Dot(n, face), 0.5f);
                EXPECT_TRUE(std::fabs(n.Y) > 0.999f || std::fabs(n.Y) < 1e-6f);
            }
        }
    }
    EXPECT_LT(SimplifyMesh(*cylinder, 0.05f).Mesh.TriangleCount(), cylinder->TriangleCount() / 3);
    // A box has nothing to give away without moving its surface.
    EXPECT_EQ(SimplifyMesh(*MakeBox(2, 2, 2), 0.01f).Mesh.TriangleCount(), 12u);
    // Two boxes a tenth apart on every side: their corners lie farthest apart.
    EXPECT_NEAR(MeshDeviation(*MakeBox(2, 2, 2), *MakeBox(2.2f, 2.2f, 2.2f)),
                0.1f * std::sqrt(3.0f), 1e-4f);
    // Textures would tear at collapsed corners: a textured mesh stays as it was.
    TMesh textured = *MakeBox(2, 2, 2);
    textured.TexCoords.assign(textured.Positions.size(), {0, 0});
    EXPECT_EQ(SimplifyMesh(textured, 1).Mesh.TriangleCount(), 12u);

    // The levels of a part: the detailed mesh, simpler ones, the coarse mesh last, each with
    // fewer triangles and a larger deviation than the one before.
    const TMeshPtr coarse = MakeCylinder(1, 2, 8);
    const TDetailLevels levels = BuildDetailLevels(cylinder, coarse);
    ASSERT_GE(levels.size(), 3u);
    EXPECT_EQ(levels.front().Mesh, cylinder);
    EXPECT_EQ(levels.front().Deviation, 0);
    EXPECT_EQ(levels.back().Mesh, coarse);
    EXPECT_NEAR(levels.back().Deviation, 1 - std::cos(3.14159265f / 8), 1e-3f);
    for (size_t k = 1; k < levels.size(); ++k) {
        EXPECT_LT(levels[k].Mesh->TriangleCount(), levels[k - 1].Mesh->TriangleCount());
        EXPECT_GT(levels[k].Deviation, levels[k - 1].Deviation);
    }
    // A coarse mesh no simpler than the detailed one is no level of its own.
    EXPECT_EQ(BuildDetailLevels(coarse, MakeCylinder(1, 2, 8)).back().Mesh, coarse);
}

TEST(Detail, ABoxWhollyBehindWhatIsDrawnIsHiddenAndOnlyThen) {
    // A 90° view 64 pixels square looking down -Z from z = 10; a wall at z = 0 fills its left
    // half (x < 0), nothing on the right.
    const TGlMatrix viewProj =
        Perspective(90, 1, 0.1f, 100) * LookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0});
    constexpr int kSide = 64;
    const float wallDepth = [&] {
        const float z = viewProj(2, 2) * 0 + viewProj(2, 3),
                    w = viewProj(3, 2) * 0 + viewProj(3, 3);
        return z / w * 0.5f + 0.5f;
    }();
    std::vector<float> depths(kSide * kSide, 1.0f);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide / 2; ++x) {
            depths[size_t(y * kSide + x)] = wallDepth;
        }
    }
    TDepthPyramid pyramid;
    EXPECT_TRUE(MayShow(pyramid, viewProj, {-5, 0, -5}, {1, 1, 1}));  // nothing drawn yet
    std::copy(depths.begin(), depths.end(), pyramid.Base(kSide, kSide));
    pyramid.Build();
    struct TCase {
        TVector3f Centre;
        float Radius;
        bool Shows;
    };
    const TCase cases[] = {
        {{-5, 0, -5}, 1, false},    // behind the wall
        {{-6, 3, -20}, 4, false},   // larger, farther, still behind it
        {{-5, 0, 2}, 1, true},      // in front of the wall
        {{-5, 0, -0.5f}, 1, true},  // reaching through it
        {{-0.8f, 0, -5}, 1, true},  // behind, but reaching past its edge
        {{6, 0, -5}, 1, true},      // where nothing is drawn
        {{-5, 0, 10}, 2, true},     // around the eye
        {{-200, 0, -5}, 1, false},  // off the picture altogether
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(MayShow(pyramid, viewProj, c.Centre, {c.Radius, c.Radius, c.Radius}), c.Shows)
            << c.Centre.X << " " << c.Centre.Y << " " << c.Centre.Z << " r " << c.Radius;
    }
    // One pixel left uncovered in the middle of the wall lets what is behind it show.
    depths[size_t(kSide / 2 * kSide + 21)] = 1.0f;
    std::copy(depths.begin(), depths.end(), pyramid.Base(kSide, kSide));
    pyramid.Build();
    EXPECT_TRUE(MayShow(pyramid, viewProj, {-5, 0, -5}, {1, 1, 1}));
    EXPECT_FALSE(MayShow(pyramid, viewProj, {-5, 5, -5}, {1, 1, 1}));
    // A smaller picture (the view made smaller) wholly covered by the wall: the storage of
    // the larger one serves again, and what was visible on the right is hidden now.
    std::fill_n(pyramid.Base(24, 10), 24 * 10, wallDepth);
    pyramid.Build();
    EXPECT_FALSE(MayShow(pyramid, viewProj, {6, 0, -5}, {1, 1, 1}));
    EXPECT_TRUE(MayShow(pyramid, viewProj, {6, 0, 2}, {1, 1, 1}));
}

TEST(Detail, VisibleSetsHoldWhatShowsFromTheirDirectionsAndNothingEnclosed) {
    // A box with a smaller one shut inside it: the inner box shows from nowhere.
    TMesh mesh = *MakeBox(4, 2, 2);
    const size_t outer = mesh.TriangleCount();
    kxtest::AppendMesh(mesh, *MakeBox(1, 1, 1));
    const TVisibleSets sets = BuildVisibleSets(mesh);
    ASSERT_EQ(sets.Offsets.size(), size_t(sets.CellCount()) + 1);
    const auto faceNormal = [&mesh](uint32_t t) {
        const TVector3f* p = &mesh.Positions[3 * size_t(t)];
        return Normalized(Cross(p[1] - p[0], p[2] - p[0]));
    };
    const TVector3f axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> cells;
    for (const TVector3f& axis : axes) {
        const int cell = DirectionCell(axis, sets.CellsPerSide);
        cells.push_back(cell);
        const auto in = sets.Cell(cell);
        // Looking along an axis: the face towards the eye and nothing enclosed or facing away.
        int facing = 0;
        for (const uint32_t t : in) {
            EXPECT_LT(t, outer) << "an enclosed triangle";
            EXPECT_GT(Dot(faceNormal(t), axis), -0.2f) << "a triangle facing away";
            facing += Dot(faceNormal(t), axis) > 0.99f;
        }
        EXPECT_EQ(facing, 2);
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::unique(cells.begin(), cells.end()), cells.end());
    // Every outer triangle shows from some cell, and the cells stay ordered and within the mesh.
    std::vector<bool> seen(mesh.TriangleCount());
    for (int c = 0; c < sets.CellCount(); ++c) {
        const auto in = sets.Cell(c);
        EXPECT_TRUE(std::is_sorted(in.begin(), in.end()));
        for (const uint32_t t : in) {
            seen[t] = true;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.begin() + std::ptrdiff_t(outer), true),
              std::ptrdiff_t(outer));
    EXPECT_TRUE(BuildVisibleSets(TMesh{}).Triangles.empty());
}
