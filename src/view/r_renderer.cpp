// The OpenGL 3.3 core renderer: draws a frame (flattened scene) into the current context.
#include "view/r_renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "view/r_meshcache.h"
#include "view/r_programs.h"
#include "view/r_sceneframe.h"
#include "view/r_target.h"
#include "view/u_occlusion.h"
#include "view/u_visiblesetqueue.h"

namespace kx {

namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// How a batch's parts are lit: per pixel; at the corners of their triangles; or at the corners
// with the directions to the lights and the eye worked out once per part.
enum class TShading : uint8_t { PerPixel, Corners, Part };

struct TBatchKey {
    const TMesh* Mesh;
    uint32_t Surface;
    bool Mirrored;
    bool Late;             ///< drawn after the depth test against what the early batches drew
    bool Trimmed = false;  ///< each item drawn with the triangles its direction shows
    TShading Shading = TShading::PerPixel;
    bool operator==(const TBatchKey&) const = default;
};

struct TBatchKeyHash {
    size_t operator()(const TBatchKey& k) const {
        return size_t(
            Mix(Mix(Mix(Mix(Mix(uintptr_t(k.Mesh), k.Surface), k.Mirrored), k.Late), k.Trimmed),
                uint64_t(k.Shading)));
    }
};

// Opaque items of one mesh and one surface: one instanced draw, or when trimmed one for each
// cell of the mesh's visible sets its items are seen from, all from one instance buffer. A
// vertex array of its own for each cell would cost the software GL more than the draws do.
struct TBatch {
    TMeshPtr Mesh;
    const TGlGpuMesh* Gpu = nullptr;
    bool Trimmed = false;
    TShading Shading = TShading::PerPixel;
    int PartLights = 0;             ///< lit per part: the lights its instances carry
    uint64_t UploadedLighting = 0;  ///< lit per part: the eye and lights of the upload
    uint64_t MeshGeneration = 0;
    TGlVertexArray Vao;
    TGlBuffer InstanceBuffer;
    std::vector<uint32_t> Items;  // this frame's items, indices into TGlFrame::Meshes
    std::vector<int> Cells;       // when trimmed, each item's cell
    struct TRun {
        int Cell;
        GLsizei Count;
    };
    std::vector<TRun> Runs;  // when trimmed, the uploaded items by cell, in their order
    uint64_t Signature = 0;  // of this frame's (Id, Version) list, and cells when trimmed
    uint64_t UploadedSignature = ~0ull;
    size_t UploadedCount = 0;
    size_t Capacity = 0;
    bool Used = false;
};

// The world matrix's three rows, as every kind of instance starts.
void FillRows(float* out, const TGlMatrix& world) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r * 4 + c] = world(r, c);
        }
    }
}

void FillColor(float* out, const TGlColor& color) {
    out[0] = color.R;
    out[1] = color.G;
    out[2] = color.B;
    out[3] = color.A;
}

void FillInstance(TGlInstance& inst, const TGlMeshItem& item) {
    FillRows(&inst.Row[0][0], item.World);
    FillColor(inst.Diffuse, item.Diffuse);
    FillColor(inst.Emission, item.Emission);
    FillColor(inst.Ambient, item.Ambient);
}

int LightsOn(const TGlFrame& frame) {
    return int(std::count_if(frame.Lights.begin(), frame.Lights.end(),
                             [](const TGlLight& light) { return light.On; }));
}

bool IsTransparent(const TGlMeshItem& item) {
    return item.Additive || (item.Blended && item.Diffuse.A < 0.999f);
}

struct TLineVertex {
    float Position[3];
    float Color[4];
};

// Blends the colour over what is drawn and leaves the target's alpha as the clear made it:
// a picture of the view is opaque wherever something was drawn, and only a background that
// is made transparent afterwards shows through.
void BlendKeepingAlpha(bool additive) {
    glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

// A mipmapped texture of the picture, wrapping as asked. Pictures are stored from the top;
// texture coordinate t = 0 is the picture's bottom row, as it is for images loaded into
// classic GL from a bitmap.
TGlTexture UploadTexture(const TRgbaImage& image, GLint wrap) {
    TGlTexture texture = MakeGlTexture();
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> flipped(image.Pixels.size());
    const size_t row = size_t(image.Width) * 4;
    for (int y = 0; y < image.Height; ++y) {
        std::copy_n(&image.Pixels[size_t(image.Height - 1 - y) * row], row, &flipped[y * row]);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width, image.Height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return texture;
}

// An occlusion test costs about as much as drawing a few dozen parts: one that finds less than
// this share of the triangles hidden is not worth it for the next kOcclusionPause frames.
constexpr uint64_t kWorthTesting = 16;
constexpr int kOcclusionPause = 15;
// Parts up to this projected radius (pixels) are drawn with the triangles their direction shows.
constexpr float kTrimmedPixels = 40;
// Meshes of up to this many triangles get visible sets; a kit part has a few thousand at most.
constexpr GLsizei kTrimmedTriangles = 20000;
// Parts up to this projected radius are lit at the corners of their triangles: their faces are
// a few pixels at most, too small for a highlight or a light's falloff to vary across them.
constexpr float kCornerLitPixels = 16;
static_assert(kCornerLitPixels <= kTrimmedPixels, "corner-lit parts are among the small ones");

// Parts lit per part are this many times their radius or more away from the eye and from
// every light: the directions to them then turn by less than a degree across the part.
constexpr float kPartLitDistance = 60;

// The columns of a placement's upper 3x3: where it takes the part's own axes.
std::array<TVector3f, 3> Axes(const TGlMatrix& m) {
    return {TVector3f{m(0, 0), m(1, 0), m(2, 0)}, TVector3f{m(0, 1), m(1, 1), m(2, 1)},
            TVector3f{m(0, 2), m(1, 2), m(2, 2)}};
}

// A placement that turns, mirrors and scales alike in every direction: directions in the
// part's own coordinates keep their angles.
bool Conformal(const TGlMatrix& m) {
    const auto [c0, c1, c2] = Axes(m);
    const float l0 = Dot(c0, c0), l1 = Dot(c1, c1), l2 = Dot(c2, c2);
    const float longest = std::max({l0, l1, l2}), shortest = std::min({l0, l1, l2});
    constexpr float kLike = 0.01f;
    return shortest > 0 && longest <= shortest * (1 + kLike) &&
           std::fabs(Dot(c0, c1)) <= kLike * longest && std::fabs(Dot(c1, c2)) <= kLike * longest &&
           std::fabs(Dot(c0, c2)) <= kLike * longest;
}

// Directions of the world in a conformally placed part's own coordinates, lengths kept: the
// inverse of such a placement is its transpose less its scale, mirrored or not.
class TPartDirections {
public:
    explicit TPartDirections(const TGlMatrix& world)
        : m_axes(Axes(world)), m_scale(1 / Length(m_axes[0])) {}
    TVector3f operator()(const TVector3f& v) const {
        return TVector3f{Dot(m_axes[0], v), Dot(m_axes[1], v), Dot(m_axes[2], v)} * m_scale;
    }

private:
    std::array<TVector3f, 3> m_axes;
    float m_scale;
};

// What the instances lit per part depend on besides the parts: the eye, the lights that are
// on and the scene's ambient light.
uint64_t PartLightingKey(const TGlFrame& frame, int lights) {
    uint64_t key = uint64_t(lights);
    const auto add = [&key](float v) { key = Mix(key, std::bit_cast<uint32_t>(v)); };
    for (const float v : {frame.Eye.X, frame.Eye.Y, frame.Eye.Z, frame.GlobalAmbient.R,
                          frame.GlobalAmbient.G, frame.GlobalAmbient.B}) {
        add(v);
    }
    for (const TGlLight& light : frame.Lights) {
        for (const float v : {light.Position.X, light.Position.Y, light.Position.Z, light.Ambient.R,
                              light.Ambient.G, light.Ambient.B, light.ConstantAttenuation,
                              light.LinearAttenuation, light.QuadraticAttenuation}) {
            add(light.On ? v : 0.0f);
        }
    }
    return key;
}

// The depth of a multisampled framebuffer cannot be read back as it is.
bool Multisampled(const TGlViewport& viewport) {
    glBindFramebuffer(GL_FRAMEBUFFER, viewport.Framebuffer);
    GLint buffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    return buffers > 0;
}

}  // namespace

struct TRenderer::TImpl {
    TGlPrograms Programs;
    const TGlSurfaceProgram* CurrentSurface = nullptr;  ///< the surface program in use
    TGlSurfacePrograms* Surfaces = nullptr;  ///< for the number of lights of the frame drawn
    TGlMeshCache Meshes;
    std::unordered_map<TBatchKey, std::unique_ptr<TBatch>, TBatchKeyHash> Batches;
    std::vector<TBatch*> Order;      // drawn first
    std::vector<TBatch*> LateOrder;  // drawn after the occlusion test
    std::vector<uint32_t> Transparent;
    // An opaque item that passed the frustum, the mesh it is drawn with, and that mesh's
    // bounding box in its own coordinates.
    struct TCandidate {
        uint32_t Index;
        const TMeshPtr* Drawn;
        int Cell;
        TShading Shading;
        TVector3f Centre;
        TVector3f HalfSize;
    };
    std::vector<TCandidate> Early;     // shown last frame: drawn first, as occluders
    std::vector<TCandidate> Deferred;  // not shown last frame: tested before they are drawn
    bool TestDeferred = false;         // this frame's occlusion test is still to run
    int OcclusionPause = 0;            // frames to go until the next occlusion test
    TDepthPyramid DepthPyramid;
    std::vector<TGlInstance> Scratch;
    std::vector<std::pair<int, uint32_t>> CellScratch;
    int PartLights = 0;         ///< the frame's lights where parts may be lit per part, else 0
    uint64_t PartLighting = 0;  ///< the frame's eye and lights, as the part-lit instances have them
    std::vector<float> PartScratch;
    bool BaseInstance = false;  ///< the GL draws instances from any first one
    std::vector<float> Depth;   // of each item's centre along the view, this frame

    TGlVertexArray LineVao;
    TGlBuffer LineBuffer;
    size_t LineCapacity = 0;
    uint64_t LineSignature = ~0ull;
    struct TLineRange {
        float Width;  // or the points' size
        bool Points;
        GLint First;
        GLsizei Count;
    };
    std::vector<TLineRange> LineRanges;

    struct TTexture {
        TGlTexture Texture;
        bool Loaded = false;
    };
    std::unordered_map<std::string, TTexture> Textures;
    TTextureLoader Loader;

    struct TTextTexture {
        TGlTexture Texture;
        float Aspect = 1;  // width / height of the picture
        float Ascent = 1;  // baseline from the top, as a share of the height
    };
    std::unordered_map<std::string, TTextTexture> TextTextures;
    TTextRasterizer Rasterizer;
    TMeshPtr Quad;
    const TTextTexture* TextTextureFor(const TGlText& text);
    void DrawTexts(const TGlFrame& frame, const TGlMatrix& viewProj, TRenderStats& stats);

    TGlRenderTarget Target;
    TSceneFrameBuilder Builder;
    int FrameCounter = 0;
    uint64_t PreparedRevision = 0;
    const TGlFrame* PreparedFrame = nullptr;
    TDetailSettings PreparedDetail;
    int PreparedWidth = 0;
    int PreparedHeight = 0;
    uint64_t PreparedSetsMade = 0;  ///< visible sets made when the batches were last prepared
    TRenderStats PreparedCounts;
    // Last frame's detail level of each item, for the hysteresis at the switch points, and
    // whether it showed, so that what showed is drawn first and hides the rest.
    struct TPrevious {
        int Level = 0;
        bool Shown = false;
    };
    std::unordered_map<uint64_t, TPrevious> PreviousDetail;
    // The simpler meshes of each detailed mesh, made when first needed. The detailed mesh
    // itself is not held (its level's Mesh stays empty), so a mesh nobody uses is let go.
    struct TLevelsEntry {
        std::weak_ptr<const TMesh> Owner;
        std::weak_ptr<const TMesh> Coarse;
        TDetailLevels Levels;
    };
    std::unordered_map<const TMesh*, TLevelsEntry> DetailLevels;
    const TDetailLevels& LevelsFor(const TGlMeshItem& item);
    // Which triangles of each mesh show from which directions, made on a thread of their own,
    // and the frame in which each mesh's were last asked for.
    TVisibleSetQueue VisibleSets;
    std::unordered_map<const TMesh*, int> CellsAsked;
    struct TViewPoint {
        bool Orthographic = false;
        TVector3f Eye;   ///< where a perspective camera stands
        TVector3f Back;  ///< towards an orthographic camera
    };
    bool LitPerPart(const TGlFrame& frame, uint32_t surface, bool conformal,
                    const TVector3f& centre, float radius) const;
    void FillPartLit(float* out, const TGlFrame& frame, const TGlMeshItem& item,
                     const TVector3f& centre) const;
    int CellFor(const TGlMeshItem& item, bool conformal, const TMeshPtr& drawn,
                const TGlGpuMesh& gpu, const TVector3f& centre, float radius, float pixels,
                const TViewPoint& view);

    GLuint TextureFor(const TGlSurface& surface);
    void PrepareBatches(const TGlFrame& frame, const TDetailSettings& detail, int viewportHeight,
                        bool occlusion, TRenderStats& stats);
    TBatch& BatchFor(const TBatchKey& key, const TMeshPtr& drawn);
    void AddToBatch(TBatch& batch, uint32_t index, const TGlMeshItem& item, int cell);
    void AddCandidate(const TGlFrame& frame, const TCandidate& candidate, bool late);
    void SortByCell(TBatch& batch);
    /// The per-instance attributes of the batch's vertex array, from its instance buffer
    /// (bound), from instance `first` on.
    static void SetupBatchInstances(const TBatch& batch, size_t first);
    void UploadBatches(const TGlFrame& frame, bool late, std::vector<TBatch*>& order,
                       TRenderStats& stats);
    void TestOcclusion(const TGlFrame& frame, const TGlViewport& viewport, TRenderStats& stats);
    void DrawOpaque(const TGlFrame& frame, const std::vector<TBatch*>& order, TRenderStats& stats);
    void PrepareLines(const TGlFrame& frame, TRenderStats& stats);
    void SetSurfaceUniforms(const TGlFrame& frame, const TGlMatrix& viewProj);
    void SetFrameUniforms(const TGlSurfaceProgram& p, const TGlFrame& frame,
                          const TGlMatrix& viewProj);
    void ApplySurface(const TGlSurface& surface, bool mirrored, bool outlineSecondPass,
                      TShading shading = TShading::PerPixel);
    uint32_t CurrentBatchSurface = ~0u;  ///< of the opaque batches drawn last
    int CurrentBatchMirror = -1;
    int CurrentBatchShading = -1;
};

GLuint TRenderer::TImpl::TextureFor(const TGlSurface& surface) {
    if (surface.Texture.empty()) {
        return 0;
    }
    const std::string key = (surface.TextureTopLeftTransparent ? "1" : "0") + surface.Texture;
    auto [it, added] = Textures.try_emplace(key);
    if (!added) {
        return it->second.Texture.Get();
    }
    // A file that cannot be read leaves the surface untextured; the failed entry stays, so the
    // file is not tried again every frame.
    TRgbaImage image;
    const bool ok = Loader ? Loader(surface.Texture, image) : LoadImageFile(surface.Texture, image);
    if (!ok || image.Empty()) {
        return 0;
    }
    if (surface.TextureTopLeftTransparent) {
        MakeTopLeftColorTransparent(image);
    }
    it->second.Texture = UploadTexture(image, GL_REPEAT);
    it->second.Loaded = true;
    return it->second.Texture.Get();
}

const TRenderer::TImpl::TTextTexture* TRenderer::TImpl::TextTextureFor(const TGlText& text) {
    const std::string key = text.FontName + '\x01' + (text.Bold ? "B" : "") + '\x01' + text.Text;
    auto it = TextTextures.find(key);
    if (it != TextTextures.end()) {
        return it->second.Texture ? &it->second : nullptr;
    }
    // Texts change with every measurement shown; the cache is let go of now and then.
    if (TextTextures.size() > 1024) {
        TextTextures.clear();
    }
    TTextTexture& entry = TextTextures[key];
    TTextPicture picture;
    if (!Rasterizer || !Rasterizer(text.Text, text.FontName, text.Bold, picture) ||
        picture.Image.Empty() || picture.Baseline <= 0) {
        return nullptr;
    }
    const TRgbaImage& image = picture.Image;
    entry.Aspect = float(image.Width) / float(image.Height);
    entry.Ascent = std::min(float(picture.Baseline) / float(image.Height), 1.0f);
    entry.Texture = UploadTexture(image, GL_CLAMP_TO_EDGE);
    return &entry;
}

void TRenderer::TImpl::DrawTexts(const TGlFrame& frame, const TGlMatrix& viewProj,
                                 TRenderStats& stats) {
    if (frame.Texts.empty() || !Rasterizer) {
        return;
    }
    if (!Quad) {
        auto quad = std::make_shared<TMesh>();
        const float corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
        for (const auto& c : corners) {
            quad->Positions.push_back({c[0] - 0.5f, c[1], 0});
            quad->Normals.push_back({0, 0, 1});
            quad->TexCoords.push_back({c[0], c[1]});
        }
        Quad = quad;
    }
    const TGlGpuMesh* gpu = Meshes.Get(Quad);
    SetSurfaceUniforms(frame, viewProj);
    const TGlSurfaceProgram& p = Surfaces->Cut;
    glUseProgram(p.Program.Get());
    CurrentSurface = &p;
    glUniform1i(p.Lighting, 0);
    glUniform1i(p.UseTexture, 1);
    glUniform1f(p.AlphaCut, 0.02f);
    glUniform3f(p.Specular, 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    // A text reads from its front only; seen from behind it would be mirrored, so a label that
    // must read from both sides is two texts back to back.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    BlendKeepingAlpha(false);
    glDepthMask(GL_FALSE);
    glBindVertexArray(gpu->SingleVao.Get());
    for (const TGlText& text : frame.Texts) {
        const TTextTexture* tex = text.Text.empty() ? nullptr : TextTextureFor(text);
        if (!tex) {
            continue;
        }
        // The part above the baseline is Height tall; the rest hangs below it.
        const float h = text.Height / tex->Ascent;
        const TGlMatrix m = text.World * Translation({0, -(1 - tex->Ascent) * h, 0}) *
                            Scaling({h * tex->Aspect, h, 1});
        TGlMeshItem item;
        item.World = m;
        item.Diffuse = text.Color;
        TGlInstance inst;
        FillInstance(inst, item);
        for (int r = 0; r < 3; ++r) {
            glVertexAttrib4fv(kAttrRow0 + r, inst.Row[r]);
        }
        glVertexAttrib4fv(kAttrDiffuse, inst.Diffuse);
        glVertexAttrib4fv(kAttrEmission, inst.Emission);
        glVertexAttrib4fv(kAttrAmbient, inst.Ambient);
        glBindTexture(GL_TEXTURE_2D, tex->Texture.Get());
        gpu->DrawInstanced(1);
        ++stats.DrawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

const TDetailLevels& TRenderer::TImpl::LevelsFor(const TGlMeshItem& item) {
    TLevelsEntry& entry = DetailLevels[item.Mesh.get()];
    // The address may belong to a new mesh if the old one was freed in between.
    if (entry.Owner.lock() != item.Mesh || entry.Coarse.lock() != item.Coarse ||
        entry.Levels.empty()) {
        entry.Owner = item.Mesh;
        entry.Coarse = item.Coarse;
        entry.Levels = BuildDetailLevels(item.Mesh, item.Coarse);
        if (!entry.Levels.empty()) {
            entry.Levels.front().Mesh = nullptr;
        }
    }
    return entry.Levels;
}

int TRenderer::TImpl::CellFor(const TGlMeshItem& item, bool conformal, const TMeshPtr& drawn,
                              const TGlGpuMesh& gpu, const TVector3f& centre, float radius,
                              float pixels, const TViewPoint& view) {
    // The sets are sampled across the mesh's bounding sphere at least once per pixel of a part
    // this big. A mesh of very many triangles (an imported scan, say) would cost seconds on the
    // thread and hundreds of bytes per triangle: it is drawn whole.
    if (pixels > kTrimmedPixels || gpu.IndexCount > kTrimmedTriangles * 3) {
        return -1;
    }
    if (gpu.CellsPerSide <= 0) {
        int& asked = CellsAsked[drawn.get()];
        if (asked != FrameCounter + 1) {
            asked = FrameCounter + 1;
            if (const auto sets = VisibleSets.Take(drawn)) {
                Meshes.AttachVisibleSets(drawn, *sets);
            }
        }
        if (gpu.CellsPerSide <= 0) {
            return -1;
        }
    }
    TVector3f toEye = view.Back;
    if (!view.Orthographic) {
        toEye = view.Eye - centre;
        // Each point of the part is seen from its own direction: all must lie within the margin.
        if (radius > Length(toEye) * gpu.CellReach) {
            return -1;
        }
    }
    // Into the mesh's own coordinates through the inverse of the placement. A stretch one way
    // and not the others would bend the directions out of their cells: such parts go whole.
    if (!conformal) {
        return -1;
    }
    return DirectionCell(TPartDirections(item.World)(toEye), gpu.CellsPerSide);
}

bool TRenderer::TImpl::LitPerPart(const TGlFrame& frame, uint32_t surface, bool conformal,
                                  const TVector3f& centre, float radius) const {
    if (PartLights == 0 || !conformal) {
        return false;
    }
    if (surface < frame.Surfaces.size()) {
        const TGlSurface& s = frame.Surfaces[surface];
        if (!s.Lighting || !s.Texture.empty() || s.PolygonMode != TGlPolygonMode::Filled) {
            return false;
        }
    }
    const float reach = radius * kPartLitDistance;
    if (Length(frame.Eye - centre) <= reach) {
        return false;
    }
    return std::none_of(frame.Lights.begin(), frame.Lights.end(), [&](const TGlLight& light) {
        return light.On && Length(light.Position - centre) <= reach;
    });
}

// As the general lighting works it out at the part's centre, in the part's own coordinates.
void TRenderer::TImpl::FillPartLit(float* out, const TGlFrame& frame, const TGlMeshItem& item,
                                   const TVector3f& centre) const {
    FillRows(out, item.World);
    FillColor(out + 12, item.Diffuse);
    const TPartDirections local(item.World);
    const TVector3f toEye = Normalized(frame.Eye - centre);
    TGlColor ambient = frame.GlobalAmbient;
    float* light = out + 20;
    for (const TGlLight& l : frame.Lights) {
        if (!l.On) {
            continue;
        }
        TVector3f to = l.Position - centre;
        const float distance = Length(to);
        to = to / distance;
        const float att = 1.0f / std::max(l.ConstantAttenuation + l.LinearAttenuation * distance +
                                              l.QuadraticAttenuation * distance * distance,
                                          1e-6f);
        ambient.R += att * l.Ambient.R;
        ambient.G += att * l.Ambient.G;
        ambient.B += att * l.Ambient.B;
        const TVector3f toLight = local(to), halfway = local(Normalized(to + toEye));
        const float values[8] = {toLight.X, toLight.Y, toLight.Z, att,
                                 halfway.X, halfway.Y, halfway.Z, 0};
        std::copy_n(values, 8, light);
        light += 8;
    }
    const TGlColor& e = item.Emission;
    const TGlColor& a = item.Ambient;
    const float base[4] = {e.R + ambient.R * a.R, e.G + ambient.G * a.G, e.B + ambient.B * a.B, 0};
    std::copy_n(base, 4, out + 16);
}

void TRenderer::TImpl::PrepareBatches(const TGlFrame& frame, const TDetailSettings& detail,
                                      int viewportHeight, bool occlusion, TRenderStats& stats) {
    // Batches no frame used last time go; the others are kept with their buffers.
    std::erase_if(Batches, [](const auto& e) { return !e.second->Used; });
    for (auto& [key, batch] : Batches) {
        batch->Items.clear();
        batch->Cells.clear();
        batch->Signature = 0;
        batch->Used = false;
    }
    Transparent.clear();
    Early.clear();
    Deferred.clear();
    LateOrder.clear();
    const uint32_t surfaceCount = uint32_t(frame.Surfaces.size());
    const TGlMatrix viewProj = frame.Projection * frame.View;
    const TFrustum frustum(viewProj);
    const int lights = LightsOn(frame);
    PartLights = lights >= 1 && lights <= TGlSurfacePrograms::kMaxPartLights &&
                         Programs.SurfacesFor(lights).PartLit.Program
                     ? lights
                     : 0;
    PartLighting = PartLightingKey(frame, lights);
    TViewPoint view;
    view.Orthographic = frame.Projection(3, 3) != 0;
    view.Eye = frame.Eye;
    view.Back = Normalized({frame.View(2, 0), frame.View(2, 1), frame.View(2, 2)});
    // The band around a switch point is for slow zooms; when the camera comes to rest, the
    // frame is the same as if it had never moved.
    // What showed stays a good guess of what shows, whatever the detail settings.
    if (PreviousDetail.size() > 2 * frame.Meshes.size() + 1024) {
        PreviousDetail.clear();
    } else if (!(detail == PreparedDetail)) {
        for (auto& [id, previous] : PreviousDetail) {
            previous.Level = 0;
        }
    }
    const bool remember = detail.LevelOfDetail || occlusion;
    // A test reads the depth buffer back, which makes the GL finish what it has been given: a
    // view in which the last test found next to nothing hidden is tested only now and then.
    bool test = occlusion;
    if (test && OcclusionPause > 0) {
        --OcclusionPause;
        test = false;
    }
    const TMesh* lastMesh = nullptr;
    const TGlGpuMesh* lastGpu = nullptr;
    TBatch* last = nullptr;
    TBatchKey lastKey{nullptr, 0, false, false};
    Depth.assign(frame.Meshes.size(), 0);
    for (uint32_t i = 0; i < frame.Meshes.size(); ++i) {
        const TGlMeshItem& item = frame.Meshes[i];
        if (!item.Mesh || item.Mesh->Positions.size() < 3) {
            continue;
        }
        ++stats.Items;
        if (item.Mesh.get() != lastMesh) {
            lastMesh = item.Mesh.get();
            lastGpu = Meshes.Get(item.Mesh);
        }
        if (!lastGpu) {
            continue;
        }
        const TVector3f centre = TransformPoint(item.World, lastGpu->Center);
        const float radius = lastGpu->Radius * MaxScale(item.World);
        if (detail.Culling &&
            (!frustum.Intersects(centre, radius) ||
             !frustum.Intersects(item.World, lastGpu->Center, lastGpu->HalfSize))) {
            ++stats.CulledItems;
            continue;
        }
        const float w = viewProj(3, 0) * centre.X + viewProj(3, 1) * centre.Y +
                        viewProj(3, 2) * centre.Z + viewProj(3, 3);
        Depth[i] = w;
        TPrevious* previous =
            remember ? &PreviousDetail.try_emplace(item.Id).first->second : nullptr;
        int level = 0;
        const TDetailLevels* levels = nullptr;
        float pixels = 0;
        if (detail.LevelOfDetail) {
            pixels = ProjectedRadius(radius, w, frame.Projection(1, 1), viewportHeight);
            levels = &LevelsFor(item);
            level = ChooseDetail(pixels, lastGpu->Radius > 0 ? pixels / lastGpu->Radius : 0,
                                 *levels, detail, previous->Level);
            previous->Level = level;
            if (level == kHiddenLevel) {
                ++stats.HiddenItems;
                continue;
            }
        }
        if (IsTransparent(item)) {
            // Sorted one by one later; their few triangles are not worth a simpler mesh.
            Transparent.push_back(i);
            continue;
        }
        const TMeshPtr& drawn = level > 0 ? (*levels)[size_t(level)].Mesh : item.Mesh;
        if (level > 0) {
            ++stats.CoarseItems;
        }
        const uint32_t surface = item.Surface < surfaceCount ? item.Surface : 0;
        // An outline reaches past its part's silhouette, and is drawn from its back faces:
        // outlined parts are always drawn, and whole. So are parts drawn as lines or points,
        // whose back and inner edges show.
        const bool outlined = surface < surfaceCount && frame.Surfaces[surface].Outline;
        const bool filled = surface >= surfaceCount ||
                            frame.Surfaces[surface].PolygonMode == TGlPolygonMode::Filled;
        const TGlGpuMesh* drawnGpu = level > 0 ? Meshes.Get(drawn) : lastGpu;
        if (!drawnGpu) {
            continue;
        }
        // Both the visible sets and the lighting per part take directions into the part's own
        // coordinates, which keep their angles only under a conformal placement.
        const bool small = detail.LevelOfDetail && !outlined && pixels <= kTrimmedPixels;
        const bool conformal = small && Conformal(item.World);
        const int cell = small && filled ? CellFor(item, conformal, drawn, *drawnGpu, centre,
                                                   radius, pixels, view)
                                         : -1;
        TShading shading = TShading::PerPixel;
        if (small && pixels <= kCornerLitPixels) {
            shading = LitPerPart(frame, surface, conformal, centre, radius) ? TShading::Part
                                                                            : TShading::Corners;
        }
        if (test) {
            const TCandidate candidate{i,       &drawn,           cell,
                                       shading, drawnGpu->Center, drawnGpu->HalfSize};
            if (!previous->Shown && !outlined) {
                Deferred.push_back(candidate);
                continue;
            }
            if (!outlined) {
                Early.push_back(candidate);
            }
        }
        const TBatchKey key{drawn.get(), surface,   Determinant3(item.World) < 0,
                            false,       cell >= 0, shading};
        if (!last || !(key == lastKey)) {
            last = &BatchFor(key, drawn);
            lastKey = key;
        }
        AddToBatch(*last, i, item, cell);
    }
    if (!Deferred.empty() && Early.empty()) {
        // Nothing showed last frame (the first frame, or a new view): nothing to test against.
        for (const TCandidate& c : Deferred) {
            AddCandidate(frame, c, false);
            PreviousDetail[frame.Meshes[c.Index].Id].Shown = true;
        }
        Deferred.clear();
    }
    // What showed last frame is tested too: what is hidden now is drawn late next time.
    TestDeferred = test && !Early.empty();
    UploadBatches(frame, false, Order, stats);
}

TBatch& TRenderer::TImpl::BatchFor(const TBatchKey& key, const TMeshPtr& drawn) {
    auto& slot = Batches[key];
    if (!slot) {
        slot = std::make_unique<TBatch>();
        slot->Trimmed = key.Trimmed;
        slot->Shading = key.Shading;
    }
    if (!slot->Used) {
        slot->Used = true;
        slot->Mesh = drawn;
    }
    return *slot;
}

void TRenderer::TImpl::AddToBatch(TBatch& batch, uint32_t index, const TGlMeshItem& item,
                                  int cell) {
    batch.Items.push_back(index);
    batch.Signature = Mix(Mix(batch.Signature, item.Id), item.Version);
    if (batch.Trimmed) {
        batch.Cells.push_back(cell);
        batch.Signature = Mix(batch.Signature, uint64_t(cell));
    }
}

void TRenderer::TImpl::AddCandidate(const TGlFrame& frame, const TCandidate& c, bool late) {
    const TGlMeshItem& item = frame.Meshes[c.Index];
    const uint32_t surface = item.Surface < frame.Surfaces.size() ? item.Surface : 0;
    AddToBatch(BatchFor({c.Drawn->get(), surface, Determinant3(item.World) < 0, late, c.Cell >= 0,
                         c.Shading},
                        *c.Drawn),
               c.Index, item, c.Cell);
}

void TRenderer::TImpl::SetupBatchInstances(const TBatch& b, size_t first) {
    if (b.Shading == TShading::Part) {
        SetupPartLitAttributes(b.PartLights, first);
    } else {
        SetupInstanceAttributes(first);
    }
}

void TRenderer::TImpl::SortByCell(TBatch& b) {
    CellScratch.clear();
    for (size_t k = 0; k < b.Items.size(); ++k) {
        CellScratch.emplace_back(b.Cells[k], b.Items[k]);
    }
    // Within a cell, nearest first, as in any batch.
    std::sort(CellScratch.begin(), CellScratch.end(), [this](const auto& x, const auto& y) {
        if (x.first != y.first) {
            return x.first < y.first;
        }
        const float dx = Depth[x.second], dy = Depth[y.second];
        return dx != dy ? dx < dy : x.second < y.second;
    });
    b.Runs.clear();
    for (size_t k = 0; k < CellScratch.size(); ++k) {
        b.Items[k] = CellScratch[k].second;
        b.Cells[k] = CellScratch[k].first;
        if (b.Runs.empty() || b.Runs.back().Cell != b.Cells[k]) {
            b.Runs.push_back({b.Cells[k], 0});
        }
        ++b.Runs.back().Count;
    }
}

void TRenderer::TImpl::UploadBatches(const TGlFrame& frame, bool late, std::vector<TBatch*>& order,
                                     TRenderStats& stats) {
    order.clear();
    for (auto& [key, batch] : Batches) {
        TBatch& b = *batch;
        if (key.Late != late || !b.Used) {
            continue;
        }
        b.Gpu = Meshes.Get(b.Mesh);
        if (!b.Gpu || (b.Trimmed && b.Gpu->CellsPerSide <= 0)) {
            continue;
        }
        const bool perPart = b.Shading == TShading::Part;
        if (!b.Vao || b.MeshGeneration != b.Gpu->Generation ||
            (perPart && b.PartLights != PartLights)) {
            b.Vao = MakeGlVertexArray();
            b.InstanceBuffer = MakeGlBuffer();
            b.Capacity = 0;
            b.UploadedSignature = ~0ull;
            b.MeshGeneration = b.Gpu->Generation;
            glBindVertexArray(b.Vao.Get());
            b.Gpu->BindVertexAttributes(b.Trimmed);
            glBindBuffer(GL_ARRAY_BUFFER, b.InstanceBuffer.Get());
            b.PartLights = perPart ? PartLights : 0;
            SetupBatchInstances(b, 0);
            glBindVertexArray(0);
        }
        if (b.Signature != b.UploadedSignature || b.Items.size() != b.UploadedCount ||
            (perPart && b.UploadedLighting != PartLighting)) {
            // Nearest first, so the depth test spares the software GL the shading of what lies
            // behind. Only a batch that is written anyway is sorted: a camera move alone
            // uploads nothing, and the order it leaves is still near enough.
            // Trimmed, by cell first: each cell is one draw of the items one after the other.
            if (b.Trimmed) {
                SortByCell(b);
            } else {
                std::stable_sort(b.Items.begin(), b.Items.end(),
                                 [this](uint32_t x, uint32_t y) { return Depth[x] < Depth[y]; });
            }
            const void* data = nullptr;
            size_t stride = sizeof(TGlInstance);
            if (perPart) {
                const size_t floats = PartLitFloats(PartLights);
                stride = floats * sizeof(float);
                PartScratch.resize(b.Items.size() * floats);
                for (size_t k = 0; k < b.Items.size(); ++k) {
                    const TGlMeshItem& item = frame.Meshes[b.Items[k]];
                    FillPartLit(&PartScratch[k * floats], frame, item,
                                TransformPoint(item.World, b.Gpu->Center));
                }
                data = PartScratch.data();
                b.UploadedLighting = PartLighting;
            } else {
                Scratch.resize(b.Items.size());
                for (size_t k = 0; k < b.Items.size(); ++k) {
                    FillInstance(Scratch[k], frame.Meshes[b.Items[k]]);
                }
                data = Scratch.data();
            }
            glBindBuffer(GL_ARRAY_BUFFER, b.InstanceBuffer.Get());
            if (b.Items.size() > b.Capacity) {
                b.Capacity = b.Items.size() + b.Items.size() / 4;
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.Capacity * stride), nullptr,
                             GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(b.Items.size() * stride), data);
            b.UploadedSignature = b.Signature;
            b.UploadedCount = b.Items.size();
            ++stats.InstanceUploads;
        }
        order.push_back(&b);
    }
    // Fewer state changes: batches of one surface follow each other, the one with the nearest
    // item first, so that the depth test spares the shading of more of what lies behind.
    std::sort(order.begin(), order.end(), [this, &frame](const TBatch* a, const TBatch* b) {
        const TGlMeshItem& ia = frame.Meshes[a->Items.front()];
        const TGlMeshItem& ib = frame.Meshes[b->Items.front()];
        if (ia.Surface != ib.Surface) {
            return ia.Surface < ib.Surface;
        }
        const float da = Depth[a->Items.front()], db = Depth[b->Items.front()];
        if (da != db) {
            return da < db;
        }
        return a->Gpu->Generation < b->Gpu->Generation;
    });
}

void TRenderer::TImpl::PrepareLines(const TGlFrame& frame, TRenderStats& stats) {
    uint64_t signature = frame.Lines.size();
    for (const TGlLines& lines : frame.Lines) {
        signature = Mix(Mix(signature, lines.Id), lines.Version);
    }
    if (signature == LineSignature && LineVao) {
        return;
    }
    LineSignature = signature;
    ++stats.LineUploads;
    // Grouped by width, so each width is one draw; node markers after the lines.
    std::vector<const TGlLines*> sorted;
    for (const TGlLines& lines : frame.Lines) {
        if (lines.Points.size() >= 2 || (!lines.Nodes.empty() && lines.NodeSize > 0)) {
            sorted.push_back(&lines);
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TGlLines* a, const TGlLines* b) { return a->Width < b->Width; });
    std::vector<TLineVertex> vertices;
    LineRanges.clear();
    auto add = [&vertices](const TGlLines& lines, const TVector3f& point) {
        const TVector3f p = TransformPoint(lines.World, point);
        vertices.push_back(
            {{p.X, p.Y, p.Z}, {lines.Color.R, lines.Color.G, lines.Color.B, lines.Color.A}});
    };
    for (const TGlLines* lines : sorted) {
        const float width = std::max(lines->Width, 1.0f);
        const size_t n = lines->Points.size() & ~size_t(1);
        if (n == 0) {
            continue;
        }
        if (LineRanges.empty() || LineRanges.back().Width != width) {
            LineRanges.push_back({width, false, GLint(vertices.size()), 0});
        }
        for (size_t k = 0; k < n; ++k) {
            add(*lines, lines->Points[k]);
        }
        LineRanges.back().Count += GLsizei(n);
    }
    for (const TGlLines* lines : sorted) {
        if (lines->Nodes.empty() || lines->NodeSize <= 0) {
            continue;
        }
        LineRanges.push_back(
            {lines->NodeSize, true, GLint(vertices.size()), GLsizei(lines->Nodes.size())});
        for (const TVector3f& node : lines->Nodes) {
            add(*lines, node);
        }
    }
    if (!LineVao) {
        LineVao = MakeGlVertexArray();
        LineBuffer = MakeGlBuffer();
        glBindVertexArray(LineVao.Get());
        glBindBuffer(GL_ARRAY_BUFFER, LineBuffer.Get());
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TLineVertex), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TLineVertex),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, LineBuffer.Get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(TLineVertex)),
                 vertices.data(), GL_DYNAMIC_DRAW);
}

void TRenderer::TImpl::SetSurfaceUniforms(const TGlFrame& frame, const TGlMatrix& viewProj) {
    Surfaces = &Programs.SurfacesFor(LightsOn(frame));
    // Each surface program gets the frame's values; ApplySurface picks one per batch. The plain
    // one stays in use.
    for (const TGlSurfaceProgram* program : Surfaces->All()) {
        if (program->Program) {
            SetFrameUniforms(*program, frame, viewProj);
        }
    }
    glUseProgram(Surfaces->Plain.Program.Get());
    CurrentSurface = &Surfaces->Plain;
}

void TRenderer::TImpl::SetFrameUniforms(const TGlSurfaceProgram& p, const TGlFrame& frame,
                                        const TGlMatrix& viewProj) {
    glUseProgram(p.Program.Get());
    glUniformMatrix4fv(p.ViewProj, 1, GL_FALSE, viewProj.M.data());
    glUniform3f(p.SceneAmbient, frame.GlobalAmbient.R, frame.GlobalAmbient.G,
                frame.GlobalAmbient.B);
    glUniform3f(p.Eye, frame.Eye.X, frame.Eye.Y, frame.Eye.Z);
    float pos[8][3], amb[8][3], dif[8][3], spe[8][3], att[8][3];
    int n = 0;
    for (const TGlLight& light : frame.Lights) {
        if (!light.On) {
            continue;
        }
        const float values[5][3] = {
            {light.Position.X, light.Position.Y, light.Position.Z},
            {light.Ambient.R, light.Ambient.G, light.Ambient.B},
            {light.Diffuse.R, light.Diffuse.G, light.Diffuse.B},
            {light.Specular.R, light.Specular.G, light.Specular.B},
            {light.ConstantAttenuation, light.LinearAttenuation, light.QuadraticAttenuation}};
        float(*targets[5])[3] = {pos, amb, dif, spe, att};
        for (int k = 0; k < 5; ++k) {
            std::copy_n(values[k], 3, targets[k][n]);
        }
        ++n;
    }
    glUniform1i(p.LightCount, n);
    if (n > 0) {
        glUniform3fv(p.LightPos, n, &pos[0][0]);
        glUniform3fv(p.LightAmbient, n, &amb[0][0]);
        glUniform3fv(p.LightDiffuse, n, &dif[0][0]);
        glUniform3fv(p.LightSpecular, n, &spe[0][0]);
        glUniform3fv(p.LightAtten, n, &att[0][0]);
    }
    glUniform1i(p.Texture, 0);
    glUniform4f(p.FlatColor, 0, 0, 0, 0);
}

void TRenderer::TImpl::ApplySurface(const TGlSurface& surface, bool mirrored,
                                    bool outlineSecondPass, TShading shading) {
    const GLuint texture = TextureFor(surface);
    // Lighting at the corners needs the back faces culled: it cannot turn a normal round.
    // Parts lit per part come only untextured, filled and with a program for their lights.
    const bool corners = shading != TShading::PerPixel && !outlineSecondPass &&
                         surface.PolygonMode == TGlPolygonMode::Filled;
    const bool matte =
        surface.Specular.R == 0 && surface.Specular.G == 0 && surface.Specular.B == 0;
    const TGlSurfaceProgram& p =
        texture                     ? Surfaces->Cut
        : shading == TShading::Part ? (matte ? Surfaces->PartLitMatte : Surfaces->PartLit)
        : corners                   ? (matte ? Surfaces->CornerLitMatte : Surfaces->CornerLit)
        : matte                     ? Surfaces->PlainMatte
                                    : Surfaces->Plain;
    if (&p != CurrentSurface) {
        glUseProgram(p.Program.Get());
        CurrentSurface = &p;
    }
    glUniform3f(p.Specular, surface.Specular.R, surface.Specular.G, surface.Specular.B);
    glUniform1f(p.Shininess, surface.Shininess);
    glUniform1i(p.Lighting, surface.Lighting ? 1 : 0);
    glUniform1i(p.UseTexture, texture ? 1 : 0);
    glUniform1f(p.AlphaCut, 0.5f);
    if (texture) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glFrontFace(mirrored ? GL_CW : GL_CCW);
    if (outlineSecondPass) {
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        if (surface.OutlineLighting) {
            glUniform4f(p.FlatColor, 0, 0, 0, 0);
        } else {
            glUniform4f(p.FlatColor, surface.OutlineFill.R, surface.OutlineFill.G,
                        surface.OutlineFill.B, 1);
        }
        return;
    }
    glUniform4f(p.FlatColor, 0, 0, 0, 0);
    glDepthFunc(GL_LEQUAL);
    switch (surface.PolygonMode) {
        case TGlPolygonMode::Filled:
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glEnable(GL_CULL_FACE);
            break;
        case TGlPolygonMode::Lines:
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glDisable(GL_CULL_FACE);
            break;
        case TGlPolygonMode::Points:
            glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
            glDisable(GL_CULL_FACE);
            break;
    }
}

void TRenderer::TImpl::DrawOpaque(const TGlFrame& frame, const std::vector<TBatch*>& order,
                                  TRenderStats& stats) {
    // The surface state carries over from the batches before: ApplySurface sets it anew
    // wherever the surface or the mirroring changes.
    for (const TBatch* b : order) {
        const TGlMeshItem& first = frame.Meshes[b->Items.front()];
        const uint32_t surfaceIndex = first.Surface < frame.Surfaces.size() ? first.Surface : 0;
        const TGlSurface& s = frame.Surfaces[surfaceIndex];
        const bool mirrored = Determinant3(first.World) < 0;
        if (surfaceIndex != CurrentBatchSurface || int(mirrored) != CurrentBatchMirror ||
            int(b->Shading) != CurrentBatchShading) {
            CurrentBatchSurface = surfaceIndex;
            CurrentBatchMirror = mirrored;
            CurrentBatchShading = int(b->Shading);
            ApplySurface(s, mirrored, s.Outline && s.PolygonMode == TGlPolygonMode::Filled,
                         b->Shading);
        }
        glBindVertexArray(b->Vao.Get());
        ++stats.InstancedBatches;
        if (b->Shading == TShading::Part) {
            stats.PartLitItems += int(b->Items.size());
        }
        if (!b->Trimmed) {
            b->Gpu->DrawInstanced(GLsizei(b->Items.size()));
            ++stats.DrawCalls;
            stats.Triangles += uint64_t(b->Gpu->IndexCount / 3) * b->Items.size();
            continue;
        }
        GLuint from = 0;
        for (const TBatch::TRun& run : b->Runs) {
            if (!BaseInstance) {
                // Without a first instance to draw from, the instances are found by moving
                // where the vertex array reads them.
                glBindBuffer(GL_ARRAY_BUFFER, b->InstanceBuffer.Get());
                SetupBatchInstances(*b, from);
            }
            b->Gpu->DrawCellInstanced(run.Cell, run.Count, BaseInstance ? from : 0);
            from += GLuint(run.Count);
            ++stats.DrawCalls;
            stats.Triangles += uint64_t(b->Gpu->CellIndexCount(run.Cell) / 3) * uint64_t(run.Count);
        }
        stats.TrimmedItems += int(b->Items.size());
    }
}

void TRenderer::TImpl::TestOcclusion(const TGlFrame& frame, const TGlViewport& viewport,
                                     TRenderStats& stats) {
    TestDeferred = false;
    // The depth of what showed last frame, as drawn this frame.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, viewport.Width, viewport.Height, GL_DEPTH_COMPONENT, GL_FLOAT,
                 DepthPyramid.Base(viewport.Width, viewport.Height));
    DepthPyramid.Build();
    const TGlMatrix viewProj = frame.Projection * frame.View;
    uint64_t hidden = 0, all = 0;  // triangles
    for (const TCandidate& c : Deferred) {
        const TGlMeshItem& item = frame.Meshes[c.Index];
        const bool shows = MayShow(DepthPyramid, viewProj * item.World, c.Centre, c.HalfSize);
        PreviousDetail[item.Id].Shown = shows;
        const uint64_t triangles = (*c.Drawn)->TriangleCount();
        all += triangles;
        if (!shows) {
            ++stats.OccludedItems;
            hidden += triangles;
            continue;
        }
        AddCandidate(frame, c, true);
    }
    // What is hidden behind the others now is drawn late next frame, if it shows then.
    for (const TCandidate& c : Early) {
        const uint64_t triangles = (*c.Drawn)->TriangleCount();
        all += triangles;
        if (!MayShow(DepthPyramid, viewProj * frame.Meshes[c.Index].World, c.Centre, c.HalfSize)) {
            PreviousDetail[frame.Meshes[c.Index].Id].Shown = false;
            hidden += triangles;
        }
    }
    if (hidden * kWorthTesting < all) {
        OcclusionPause = kOcclusionPause;
    }
}

TRenderer::TRenderer() : m_impl(std::make_unique<TImpl>()) {}

TRenderer::~TRenderer() = default;

void TRenderer::WaitForDetail() {
    m_impl->VisibleSets.Wait();
}

bool TRenderer::Initialize(std::string* error) {
    if (!m_tried) {
        m_tried = true;
        m_valid = m_impl->Programs.Build(m_error);
        m_impl->BaseInstance =
            m_baseInstanceAllowed &&
            (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance"));
    }
    if (!m_valid && error) {
        *error = m_error;
    }
    return m_valid;
}

void TRenderer::SetTextureLoader(TTextureLoader loader) {
    m_impl->Loader = std::move(loader);
    m_impl->Textures.clear();
}

void TRenderer::ClearTextures() {
    m_impl->Textures.clear();
    m_impl->TextTextures.clear();
}

void TRenderer::SetTextRasterizer(TTextRasterizer rasterizer) {
    m_impl->Rasterizer = std::move(rasterizer);
    m_impl->TextTextures.clear();
}

void TRenderer::ReleaseGl() {
    auto loader = std::move(m_impl->Loader);
    auto rasterizer = std::move(m_impl->Rasterizer);
    m_impl = std::make_unique<TImpl>();
    m_impl->Loader = std::move(loader);
    m_impl->Rasterizer = std::move(rasterizer);
    m_tried = false;
    m_valid = false;
}

TGlMeshCache& TRenderer::MeshCache() {
    return m_impl->Meshes;
}

void TRenderer::UseSurfaceProgram(const TGlFrame& frame, const TGlViewport& viewport) {
    if (!Initialize()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, viewport.Framebuffer);
    glViewport(0, 0, viewport.Width, viewport.Height);
    m_impl->SetSurfaceUniforms(frame, frame.Projection * frame.View);
    m_impl->ApplySurface(TGlSurface{}, false, false);
}

void TRenderer::Draw(const TGlFrame& frame, const TGlViewport& viewport) {
    m_stats = {};
    if (!Initialize() || viewport.Width <= 0 || viewport.Height <= 0) {
        return;
    }
    TImpl& im = *m_impl;
    TRenderStats& stats = m_stats;

    // An unchanged frame keeps last time's batches; their item indices are still right.
    // Visible sets made since are taken up too, so a view at rest gets lighter to draw.
    bool prepared = false;
    const uint64_t setsMade = im.VisibleSets.Made();
    if (frame.Revision == 0 || frame.Revision != im.PreparedRevision ||
        &frame != im.PreparedFrame || !(m_detail == im.PreparedDetail) ||
        viewport.Width != im.PreparedWidth || viewport.Height != im.PreparedHeight ||
        setsMade != im.PreparedSetsMade) {
        prepared = true;
        im.PreparedSetsMade = setsMade;
        im.PrepareBatches(frame, m_detail, viewport.Height,
                          m_detail.Occlusion && !Multisampled(viewport), stats);
        im.PrepareLines(frame, stats);
        im.PreparedRevision = frame.Revision;
        im.PreparedFrame = &frame;
        im.PreparedDetail = m_detail;
        im.PreparedWidth = viewport.Width;
        im.PreparedHeight = viewport.Height;
        im.PreparedCounts = stats;
    } else {
        stats.Items = im.PreparedCounts.Items;
        stats.CulledItems = im.PreparedCounts.CulledItems;
        stats.CoarseItems = im.PreparedCounts.CoarseItems;
        stats.HiddenItems = im.PreparedCounts.HiddenItems;
        stats.OccludedItems = im.PreparedCounts.OccludedItems;
    }
    if (++im.FrameCounter % 64 == 0) {
        im.Meshes.Collect();
        std::erase_if(im.DetailLevels, [](const auto& e) { return e.second.Owner.expired(); });
        im.VisibleSets.Collect();
        im.CellsAsked.clear();
    }

    glBindFramebuffer(GL_FRAMEBUFFER, viewport.Framebuffer);
    glViewport(0, 0, viewport.Width, viewport.Height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glCullFace(GL_BACK);
    if (frame.ClearBackground) {
        glClearColor(frame.Background.R, frame.Background.G, frame.Background.B, 1);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    const TGlMatrix viewProj = frame.Projection * frame.View;
    const auto surfaceOf = [&frame](uint32_t index) -> const TGlSurface& {
        return frame.Surfaces[index < frame.Surfaces.size() ? index : 0];
    };

    // Outline, first pass: the back faces' edges, as quads, in the outline colour.
    bool anyOutline = false;
    for (const TBatch* b : im.Order) {
        const TGlSurface& s = surfaceOf(frame.Meshes[b->Items.front()].Surface);
        // Whatever a part's polygon mode, its outline is drawn.
        if (!s.Outline) {
            continue;
        }
        if (!anyOutline) {
            anyOutline = true;
            const TGlOutlineProgram& o = im.Programs.Outline;
            glUseProgram(o.Program.Get());
            glUniformMatrix4fv(o.ViewProj, 1, GL_FALSE, viewProj.M.data());
            glUniform2f(o.Viewport, float(viewport.Width), float(viewport.Height));
            glDisable(GL_CULL_FACE);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glDepthFunc(GL_LEQUAL);
        }
        const TGlOutlineProgram& o = im.Programs.Outline;
        // Half the width reaches outside the silhouette; the extra half pixel keeps a width of
        // 1 visible at all.
        glUniform1f(o.HalfWidth, std::max(s.OutlineWidth, 1.0f) * 0.5f + 0.5f);
        const bool mirrored = Determinant3(frame.Meshes[b->Items.front()].World) < 0;
        glUniform1f(o.FrontSign, mirrored ? -1.0f : 1.0f);
        glUniform4f(o.Color, s.OutlineColor.R, s.OutlineColor.G, s.OutlineColor.B, 1);
        glBindVertexArray(b->Vao.Get());
        b->Gpu->DrawInstanced(GLsizei(b->Items.size()));
        ++stats.DrawCalls;
    }

    // Opaque surfaces, instanced per mesh and surface: first what showed last frame, then
    // what of the rest is not hidden behind it.
    im.SetSurfaceUniforms(frame, viewProj);
    im.CurrentBatchSurface = ~0u;
    im.CurrentBatchMirror = -1;
    im.CurrentBatchShading = -1;
    im.DrawOpaque(frame, im.Order, stats);
    if (prepared && im.TestDeferred) {
        im.TestOcclusion(frame, viewport, stats);
        im.UploadBatches(frame, true, im.LateOrder, stats);
        im.PreparedCounts.OccludedItems = stats.OccludedItems;
    }
    im.DrawOpaque(frame, im.LateOrder, stats);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glFrontFace(GL_CCW);

    // Lines: grid, axes, dimension lines.
    if (!im.LineRanges.empty()) {
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        glBindVertexArray(im.LineVao.Get());
        for (const auto& range : im.LineRanges) {
            const bool wide = !range.Points && range.Width > 1.5f;
            const TGlLineProgram& p = wide ? im.Programs.WideLines : im.Programs.Lines;
            glUseProgram(p.Program.Get());
            glUniformMatrix4fv(p.ViewProj, 1, GL_FALSE, viewProj.M.data());
            if (wide) {
                glUniform2f(p.Viewport, float(viewport.Width), float(viewport.Height));
                glUniform1f(p.HalfWidth, range.Width * 0.5f);
            }
            if (range.Points) {
                glPointSize(range.Width);
                glDrawArrays(GL_POINTS, range.First, range.Count);
                glPointSize(1);
            } else {
                glDrawArrays(GL_LINES, range.First, range.Count);
            }
            ++stats.DrawCalls;
        }
    }

    im.DrawTexts(frame, viewProj, stats);

    // Transparent items last, farthest first, each on its own, not writing depth.
    if (!im.Transparent.empty()) {
        struct TSorted {
            float Depth;
            uint32_t Index;
        };
        std::vector<TSorted> sorted;
        sorted.reserve(im.Transparent.size());
        for (uint32_t i : im.Transparent) {
            const TGlMeshItem& item = frame.Meshes[i];
            const TGlGpuMesh* gpu = im.Meshes.Get(item.Mesh);
            if (!gpu) {
                continue;
            }
            const TVector3f c = TransformPoint(frame.View, TransformPoint(item.World, gpu->Center));
            sorted.push_back({c.Z, i});  // view space looks down -Z: smaller Z is farther
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TSorted& a, const TSorted& b) { return a.Depth < b.Depth; });
        im.SetSurfaceUniforms(frame, viewProj);
        glEnable(GL_BLEND);
        BlendKeepingAlpha(false);
        glDepthMask(GL_FALSE);
        uint32_t currentSurface = ~0u;
        int currentMirror = -1;
        for (const TSorted& t : sorted) {
            const TGlMeshItem& item = frame.Meshes[t.Index];
            const uint32_t surfaceIndex = item.Surface < frame.Surfaces.size() ? item.Surface : 0;
            const bool mirrored = Determinant3(item.World) < 0;
            if (surfaceIndex != currentSurface || int(mirrored) != currentMirror) {
                currentSurface = surfaceIndex;
                currentMirror = mirrored;
                im.ApplySurface(frame.Surfaces[surfaceIndex], mirrored, false);
            }
            BlendKeepingAlpha(item.Additive);
            const TGlGpuMesh* gpu = im.Meshes.Get(item.Mesh);
            TGlInstance inst;
            FillInstance(inst, item);
            glBindVertexArray(gpu->SingleVao.Get());
            for (int r = 0; r < 3; ++r) {
                glVertexAttrib4fv(kAttrRow0 + r, inst.Row[r]);
            }
            glVertexAttrib4fv(kAttrDiffuse, inst.Diffuse);
            glVertexAttrib4fv(kAttrEmission, inst.Emission);
            glVertexAttrib4fv(kAttrAmbient, inst.Ambient);
            gpu->DrawInstanced(1);
            ++stats.DrawCalls;
            ++stats.TransparentItems;
            stats.Triangles += uint64_t(gpu->IndexCount / 3);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glFrontFace(GL_CCW);
    }

    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDepthFunc(GL_LESS);
}

void TRenderer::SetCamera(const TSceneCamera* camera) {
    m_impl->Builder.SetCamera(camera);
}

uint64_t TRenderer::TubeMeshesBuilt() const {
    return m_impl->Builder.TubeMeshesBuilt();
}

void TRenderer::Draw(const TScene& scene, const TGlViewport& viewport) {
    Draw(m_impl->Builder.Build(scene, viewport.Width, viewport.Height), viewport);
}

namespace {

// Pictures, exports and video frames are kept: they are drawn with every part in full detail,
// and only what lies wholly outside the picture is left out.
class TFullDetailScope {
public:
    explicit TFullDetailScope(TRenderer& renderer)
        : m_renderer(renderer), m_saved(renderer.Detail()) {
        TDetailSettings full = FullDetail();
        full.Culling = m_saved.Culling;
        renderer.SetDetail(full);
    }
    ~TFullDetailScope() { m_renderer.SetDetail(m_saved); }
    TFullDetailScope(const TFullDetailScope&) = delete;
    TFullDetailScope& operator=(const TFullDetailScope&) = delete;

private:
    TRenderer& m_renderer;
    TDetailSettings m_saved;
};

}  // namespace

TRgbaImage TRenderer::RenderImage(const TGlFrame& frame, int width, int height, int samples) {
    if (!Initialize() || !m_impl->Target.Resize(width, height, samples)) {
        return {};
    }
    const TFullDetailScope full(*this);
    Draw(frame, m_impl->Target.Viewport());
    return m_impl->Target.ReadImage();
}

TRgbaImage TRenderer::RenderImage(const TScene& scene, int width, int height, int samples) {
    if (!Initialize() || !m_impl->Target.Resize(width, height, samples)) {
        return {};
    }
    const TFullDetailScope full(*this);
    Draw(scene, m_impl->Target.Viewport());
    return m_impl->Target.ReadImage();
}

}  // namespace kx
