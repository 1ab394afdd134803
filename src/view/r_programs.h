// The renderer's shader programs and their uniform locations.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "view/r_globject.h"

namespace kx {

/// Lit surfaces: eight point lights per fragment, instance colours, optional texture.
struct TGlSurfaceProgram {
    TGlProgram Program;
    GLint ViewProj = -1;
    GLint SceneAmbient = -1;
    GLint Eye = -1;
    GLint LightCount = -1;
    GLint LightPos = -1;
    GLint LightAmbient = -1;
    GLint LightDiffuse = -1;
    GLint LightSpecular = -1;
    GLint LightAtten = -1;
    GLint Specular = -1;
    GLint Shininess = -1;
    GLint Lighting = -1;
    GLint UseTexture = -1;
    GLint AlphaCut = -1;  ///< texels less opaque than this are not drawn
    GLint Texture = -1;
    GLint FlatColor = -1;  ///< alpha > 0: draw every fragment in this colour
};

/// Back faces of a mesh as screen-space quads along their edges (the outline's first pass).
struct TGlOutlineProgram {
    TGlProgram Program;
    GLint ViewProj = -1;
    GLint Viewport = -1;
    GLint HalfWidth = -1;
    GLint FrontSign = -1;
    GLint Color = -1;
};

/// Lines with per-vertex colours; the wide variant expands each segment into a quad.
struct TGlLineProgram {
    TGlProgram Program;
    GLint ViewProj = -1;
    GLint Viewport = -1;
    GLint HalfWidth = -1;
};

/// The lit surface programs for one number of lights.
struct TGlSurfacePrograms {
    /// Without the alpha cut: a shader that may discard a fragment has to be run before the
    /// depth test, so every hidden fragment of an untextured part would be shaded too.
    TGlSurfaceProgram Plain;
    /// Textured surfaces and texts, whose see-through texels are not drawn.
    TGlSurfaceProgram Cut;
    /// Untextured parts seen a few pixels big: lit at their corners, not per pixel.
    TGlSurfaceProgram CornerLit;
    /// The same, with the directions to the lights and the eye worked out once per part; only
    /// for one to kMaxPartLights lights (no program otherwise).
    TGlSurfaceProgram PartLit;
    static constexpr int kMaxPartLights = 4;
    /// Plain, CornerLit and PartLit for surfaces without a highlight colour, as most are.
    TGlSurfaceProgram PlainMatte;
    TGlSurfaceProgram CornerLitMatte;
    TGlSurfaceProgram PartLitMatte;

    /// Every program, those not built too (their Program is empty).
    std::array<TGlSurfaceProgram*, 7> All() {
        return {&Plain, &Cut, &CornerLit, &PartLit, &PlainMatte, &CornerLitMatte, &PartLitMatte};
    }

    /// For exactly `lightCount` lights, or for any number up to eight (uLightCount) if -1.
    bool Build(int lightCount, std::string& error);
};

struct TGlPrograms {
    /// The programs for a frame's number of lights (0 to 8), compiled when first needed (those
    /// for one light, as a new scene has, by Build). Should a GL fail to compile one, the
    /// general programs for any number of lights stand in: the same picture, slower.
    TGlSurfacePrograms& SurfacesFor(int lightCount);
    TGlOutlineProgram Outline;
    TGlLineProgram Lines;
    TGlLineProgram WideLines;

    /// Builds every program; false with the compiler's log when one fails.
    bool Build(std::string& error);

private:
    std::array<std::unique_ptr<TGlSurfacePrograms>, 9> ByLightCount;
    std::unique_ptr<TGlSurfacePrograms> AnyLightCount;  ///< built only when needed
};

}  // namespace kx
