/*
 * Turns a World into a finished picture, one frame per render() call. The constructor builds the
 * meshes, buffers and vertex arrays that last the renderer's life, while the frame buffers are
 * made on demand and replaced when the size changes. Each frame, gather steps flatten the scene
 * into float arrays, which draw steps upload as instance data. The passes lean on GL state left by
 * earlier ones, so their order matters: frame alpha holds shadow darkness until makeOpaque() sets
 * it to 1, and depth writes stay off from then on. The result ends in the resolve buffer, where
 * blitTo() and readPixels() find it.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/camera.h"
#include "engine/light.h"
#include "engine/mesh_renderer.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/render/mesh_data.h"
#include "engine/render/shaders.h"
#include "engine/world.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine::render {
namespace {

// Climbs from the object itself to its root, so one UI-drawn ancestor is enough. gatherParticles()
// uses it to keep such particle systems out of the 3D pass.
bool hostedByUI(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->drawnByUI()) return true;
    return false;
}

// Must agree with the size of meshes_ in the header, and the Primitive values must run from 0 to
// 5, since they index it directly.
constexpr int kMeshKinds = 6;
// A batch is one mesh drawn with one shading mode; colours and poses travel per instance.
constexpr int kBatchKinds = kMeshKinds * 8;  // mesh x unlit x mirrored x transparent
constexpr int kInstanceFloats = 20;          // model matrix + colour
// The particle vertex array (4 + 4 + 4 + 4), the insert in gatherParticles() and the sort's stride
// all depend on this layout.
constexpr int kParticleFloats = 16;          // centre, size, colour, two axes, rotation, sprite
constexpr float kShadowHeight = 0.03f;       // just above the ground at y = 0

// Packs the choice into one index: mesh 2, unlit, not mirrored and transparent gives 16 + 4 + 0 +
// 1 = 21. drawBatches() unpacks it with key / 8 and the masks 4, 2 and 1, so both must change
// together.
int batchKey(int mesh, bool unlit, bool mirrored, bool transparent) {
    return mesh * 8 + (unlit ? 4 : 0) + (mirrored ? 2 : 0) + (transparent ? 1 : 0);
}

Vec3 linear(const Color& c, float k = 1) {
    return {c.r * c.r * k, c.g * c.g * k, c.b * c.b * k};
}

// Determinant of the upper-left 3x3 part. Callers need only its sign: below zero the matrix
// mirrors, which reverses the winding of triangles.
float det3(const Mat4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}

// For a model matrix, columns 0 to 2 are the object's axes with their scale included and column 3
// is its position.
Vec3 column(const Mat4& m, int c) {
    return {m.at(0, c), m.at(1, c), m.at(2, c)};
}

// Height of the mesh below its centre, in its own units, to tell how high it floats.
float halfHeight(Primitive p) {
    switch (p) {
        case Primitive::Capsule:
            return 1.0f;
        case Primitive::Plane:
            return 0.0f;
        default:
            return 0.5f;
    }
}

void setVec3(GLint location, const Vec3& v) {
    glUniform3f(location, v.x, v.y, v.z);
}

}  // namespace

// The frame's buffers at one size. With multisampling, drawing goes to the msaa pair and the
// resolve buffer holds colour alone; without it, the resolve buffer is drawn to directly and has
// its own depth.
struct Renderer::Target {
    int width = 0, height = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0, resolveDepth = 0;

    // GL ignores the name 0 when deleting, so this also works for a target that was only partly
    // built when ensureTarget() threw.
    ~Target() {
        GLuint fbos[] = {msaaFbo, resolveFbo};
        GLuint rbs[] = {msaaColor, msaaDepth, resolveColor, resolveDepth};
        glDeleteFramebuffers(2, fbos);
        glDeleteRenderbuffers(4, rbs);
    }
    GLuint drawFbo() const { return msaaFbo ? msaaFbo : resolveFbo; }
};

// Makes everything that does not depend on the frame's size; the frame buffers wait for the first
// render().
Renderer::Renderer(int maxSamples)
    : lit_("lit", shaders::kLitVertex, shaders::kLitFragment),
      sky_("sky", shaders::kFullscreenVertex, shaders::kSkyFragment),
      shadow_("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      particle_("particle", shaders::kParticleVertex, shaders::kParticleFragment),
      overlay_("overlay", shaders::kOverlayVertex, shaders::kOverlayFragment) {
    GLint driverSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &driverSamples);
    // The lowest of the three limits wins: a driver maximum of 8 with maxSamples 2 gives 2. A
    // result of 1 would bring no smoothing, so it becomes 0, which ensureTarget() takes as no
    // multisampled buffer.
    samples_ = std::min({4, int(driverSamples), maxSamples});
    if (samples_ < 2) samples_ = 0;

    // Indices are 16 bits wide, matching GL_UNSIGNED_SHORT in drawBatches(), so a mesh can address
    // at most 65536 vertices.
    for (int i = 0; i < kMeshKinds; ++i) {
        MeshData data = buildPrimitive(Primitive(i));
        GpuMesh& g = meshes_[size_t(i)];
        glGenBuffers(1, &g.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &g.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        g.indexCount = GLsizei(data.indices.size());
    }
    // One buffer per batch kind. Their names must stay the same for the renderer's life, because
    // the cached vertex arrays refer to them.
    instanceBuffers_.assign(kBatchKinds, 0);
    batches_.resize(kBatchKinds);
    glGenBuffers(kBatchKinds, instanceBuffers_.data());

    // For the full-screen passes, which draw three vertices with no vertex buffers; binding it
    // keeps another pass's attributes out.
    glGenVertexArrays(1, &emptyVao_);
    canvas_ = std::make_unique<CanvasPass>();

    // Corners run from -1 to 1, so the axes given per shadow instance act as half-extents.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const uint16_t quad[] = {0, 1, 2, 0, 2, 3};
    glGenBuffers(1, &quadVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glGenBuffers(1, &quadIbo_);

    // The vertex array is bound first because it records the index buffer binding. Each
    // floatAttributes() call must follow the bind of the buffer it describes, since attributes
    // take the array buffer bound at that moment.
    auto quadVao = [&](GLuint& vao, GLuint& instances, std::initializer_list<int> widths) {
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
        floatAttributes(0, {2});
        glGenBuffers(1, &instances);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        floatAttributes(1, widths, 1);
    };
    // The widths add up to the floats written per instance: 8 by addShadow() and 16 by
    // gatherParticles().
    quadVao(shadowVao_, shadowInstances_, {4, 4});
    quadVao(particleVao_, particleInstances_, {4, 4, 4, 4});

    glGenVertexArrays(1, &overlayVao_);
    glBindVertexArray(overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    // Two floats of position and four of colour, the six that drawOverlay() writes for each
    // vertex.
    floatAttributes(0, {2, 4});
    glBindVertexArray(0);

    // GL keeps an error flag until it is read, so one check here covers the calls above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "renderer set-up failed (GL error 0x%04x)", unsigned(e));
        throw std::runtime_error(buf);
    }
}

// The GL context must still be current here, and must remain so until the members have been
// destroyed, which happens after this body.
Renderer::~Renderer() {
    target_.reset();
    canvas_.reset();
    for (auto& [key, vao] : vaos_) glDeleteVertexArrays(1, &vao);
    for (GpuMesh& g : meshes_) {
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    glDeleteBuffers(GLsizei(instanceBuffers_.size()), instanceBuffers_.data());
    GLuint buffers[] = {quadVbo_, quadIbo_, shadowInstances_, particleInstances_, overlayVbo_};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {emptyVao_, shadowVao_, particleVao_, overlayVao_};
    glDeleteVertexArrays(4, arrays);
}

// Does nothing while the size is unchanged, so buffers are reallocated only on a resize. If a
// check throws, target_ still holds the previous buffers and the new ones are freed with `built`.
void Renderer::ensureTarget(int width, int height) {
    if (target_ && target_->width == width && target_->height == height) return;
    // Built aside: a size the driver refuses leaves no half-made target behind.
    auto built = std::make_unique<Target>();
    Target& t = *built;
    t.width = width;
    t.height = height;
    auto storage = [&](GLuint& rb, GLenum format, int samples) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    // Looks at whichever frame buffer is bound, so it has to run right after the attachments are
    // made and before another bind.
    auto check = [](const char* which) {
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%s frame buffer incomplete (0x%04x)", which, unsigned(status));
            throw std::runtime_error(buf);
        }
    };
    if (samples_ > 0) {
        storage(t.msaaColor, GL_RGBA8, samples_);
        storage(t.msaaDepth, GL_DEPTH_COMPONENT24, samples_);
        glGenFramebuffers(1, &t.msaaFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msaaDepth);
        check("multisampled");
    }
    // The colour format must equal the multisampled one, because GL ES 3.0 refuses to resolve
    // between different formats.
    storage(t.resolveColor, GL_RGBA8, 0);
    glGenFramebuffers(1, &t.resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolveColor);
    if (samples_ == 0) {
        storage(t.resolveDepth, GL_DEPTH_COMPONENT24, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.resolveDepth);
    }
    check("frame");
    target_ = std::move(built);
}

// Builds the vertex array for a batch on first use and returns the cached one afterwards. The key
// alone is enough to find it because each key has its own instance buffer; instanceBuffer is read
// only on that first call.
GLuint Renderer::batchVao(int key, GLuint instanceBuffer) {
    auto it = vaos_.find(uint64_t(key));
    if (it != vaos_.end()) return it->second;
    const GpuMesh& g = meshes_[size_t(key / 8)];
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    static_assert(sizeof(Vertex) == 6 * sizeof(float), "a vertex is a position and a normal");
    // Position and normal take attributes 0 and 1, so the instance data starts at 2: four slots
    // for the matrix and one for the colour.
    floatAttributes(0, {3, 3});
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    static_assert(kInstanceFloats == 5 * 4, "an instance is a model matrix and a colour");
    floatAttributes(2, {4, 4, 4, 4, 4}, 1);
    vaos_[uint64_t(key)] = vao;
    return vao;
}

// Runs with the depth test off, as clearFrame() leaves it, so it fills the frame and writes no
// depth. Mode 0 is the gradient; drawShadows() uses the same program with mode 1.
void Renderer::drawSky(const Mat4& inverseViewProjection, const float* top, const float* horizon) {
    sky_.use();
    glUniformMatrix4fv(sky_.uniform("uInverseViewProjection"), 1, GL_FALSE, inverseViewProjection.data());
    glUniform3fv(sky_.uniform("uTop"), 1, top);
    glUniform3fv(sky_.uniform("uHorizon"), 1, horizon);
    glUniform1f(sky_.uniform("uMode"), 0);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void Renderer::render(World& world, int width, int height) {
    auto started = std::chrono::steady_clock::now();
    // A size of 0 would divide by zero in the aspect ratio and make the frame buffer incomplete.
    width = std::max(width, 1);
    height = std::max(height, 1);
    ensureTarget(width, height);
    stats_ = FrameStats{};
    stats_.objects = world.objectCount();

    clearFrame(width, height);
    const FrameView v = frameView(world, float(width) / float(height));
    const float top[] = {v.skyTop.r, v.skyTop.g, v.skyTop.b};
    const float horizon[] = {v.skyHorizon.r, v.skyHorizon.g, v.skyHorizon.b};
    drawSky(v.viewProjection.inverse(), top, horizon);

    gatherMeshes(world, v.viewProjection);
    // Leaves lit_ in use with its uniforms set, which the drawBatches() call below relies on.
    useLights(world, v);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    drawBatches(false, det3(v.view) < 0);
    // Culling stays off for the rest of the frame, so flat quads show from either side and
    // transparent meshes draw their back faces too.
    glDisable(GL_CULL_FACE);
    drawShadows(v.viewProjection);
    // Must follow the shadows, which read the alpha that this overwrites, and precede the blended
    // passes, whose factors keep the alpha as they find it.
    makeOpaque();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // drawShadows() may have switched programs. The uniforms set by useLights() are still there,
    // as they belong to the program.
    lit_.use();
    drawBatches(true, det3(v.view) < 0);
    gatherParticles(world, v);
    drawParticles(v.viewProjection);

    glDisable(GL_DEPTH_TEST);
    // Set again because drawParticles() may have ended with additive blending.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    stats_.drawCalls += canvas_->draw(world, width, height);
    if (statsVisible_) drawOverlay(width, height, world);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    resolveFrame(width, height);
    // Time on the CPU only; the GPU may still be working on the frame when this is read.
    stats_.cpuMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    lastCpuMs_ = stats_.cpuMilliseconds;
}

// glClear obeys the scissor and the write masks, so these are reset first in case something else
// changed them. Clearing alpha to 0 means no shadow darkness yet.
void Renderer::clearFrame(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_->drawFbo());
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepthf(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

Renderer::FrameView Renderer::frameView(World& world, float aspect) {
    // Camera: the same view and projection the ray casts use.
    FrameView v;
    v.cameraPosition = {0, 10, -10};
    v.skyTop = Color::hex("#5aa9e6");
    v.skyHorizon = Color::hex("#d8eefc");
    Mat4 projection;
    if (Camera* camera = world.mainCamera()) {
        v.view = camera->viewMatrix();
        projection = camera->projectionMatrix(aspect);
        v.cameraPosition = camera->object().position();
        v.skyTop = camera->skyTop;
        v.skyHorizon = camera->skyHorizon;
        v.farClip = camera->farClip;
    } else {
        v.view = Mat4::identity();
        // The far plane equals FrameView's default farClip, so the fog range also fits when there
        // is no camera.
        projection = Mat4::perspective(60, aspect, 0.3f, 500);
    }
    v.viewProjection = projection * v.view;
    return v;
}

void Renderer::useLights(World& world, const FrameView& v) {
    // Lights: the first sun and the first sky light; a pleasant default for either when absent.
    Vec3 sunDirection = (Quat::euler({50, -35, 0}) * Vec3{0, 0, 1});
    // Works out at about (0.80, 0.74, 0.62): each channel squared, then scaled by 0.8.
    Vec3 sunColor = linear(Color{1.0f, 0.96f, 0.88f, 1}, 0.8f);
    Vec3 skyColor = linear(Color::hex("#cfe6ff"), 0.55f);
    Vec3 groundColor = linear(Color::hex("#8a7a5c"), 0.55f);
    bool haveSun = false, haveSky = false;
    // The flags make the first light of each kind win, in the order the world lists them; later
    // ones are ignored.
    for (Light* light : world.componentsOf<Light>()) {
        if (light->kind == Light::Kind::Sun && !haveSun) {
            haveSun = true;
            sunDirection = light->object().forward();
            sunColor = linear(light->color, light->intensity);
        } else if (light->kind == Light::Kind::Sky && !haveSky) {
            haveSky = true;
            skyColor = linear(light->color, light->intensity);
            groundColor = linear(light->groundColor, light->intensity);
        }
    }
    lit_.use();
    glUniformMatrix4fv(lit_.uniform("uViewProjection"), 1, GL_FALSE, v.viewProjection.data());
    // Reversed, so the shader gets the direction opposite to the light's forward.
    setVec3(lit_.uniform("uSunDirection"), (-sunDirection).normalized());
    setVec3(lit_.uniform("uSunColor"), sunColor);
    setVec3(lit_.uniform("uSkyColor"), skyColor);
    setVec3(lit_.uniform("uGroundColor"), groundColor);
    // Passed as it is, without linear(), just as drawSky() receives the horizon colour.
    setVec3(lit_.uniform("uFogColor"), {v.skyHorizon.r, v.skyHorizon.g, v.skyHorizon.b});
    setVec3(lit_.uniform("uCameraPosition"), v.cameraPosition);
    // Two distances derived from the far plane: a farClip of 500 gives 175 and 500.
    glUniform2f(lit_.uniform("uFog"), v.farClip * 0.35f, v.farClip);
}

void Renderer::gatherMeshes(World& world, const Mat4& viewProjection) {
    // Mesh instances into batches, and blob shadows; kept between frames so their memory is reused.
    for (auto& b : batches_) b.clear();
    shadows_.clear();
    // The view volume's six planes (inside where a*x + b*y + c*z + d >= 0), from the clip matrix rows.
    std::array<std::array<float, 4>, 6> planes{};
    // Each pair of planes is row 3 plus and minus one other row. For i = 0 that is row 3 + row 0,
    // which keeps x >= -w; i = 1 subtracts and keeps x <= w. The next pairs do the same for y and
    // z.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = (i % 2) ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c)
            planes[size_t(i)][size_t(c)] = viewProjection.at(3, c) + sign * viewProjection.at(row, c);
    }
    // The planes are not normalised, so the radius is scaled by the normal's length instead. A
    // sphere is rejected only when wholly outside one plane; one near a corner may pass while out
    // of view, which costs only a needless draw.
    auto visible = [&](const Vec3& p, float radius) {
        for (const auto& q : planes) {
            const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            if (q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3] < -radius * len) return false;
        }
        return true;
    };
    for (MeshRenderer* r : world.componentsOf<MeshRenderer>()) {
        const Mat4 model = r->object().localToWorld();
        // Bounding sphere of the unit mesh (the capsule is twice as tall), through the model's axes.
        const float hy = halfHeight(r->mesh) > 0.75f ? 1.0f : 0.5f;
        // Half the diagonal of the scaled bounding box. An unscaled cube gives sqrt(0.75), about
        // 0.87, and an unscaled capsule sqrt(1.5), about 1.22.
        const float radius =
            std::sqrt(column(model, 0).lengthSquared() * 0.25f + column(model, 1).lengthSquared() * hy * hy +
                      column(model, 2).lengthSquared() * 0.25f);
        if (visible(column(model, 3), radius)) {
            // Mirrored instances need their own batch because the front-face winding is set once
            // per draw call.
            const bool mirrored = det3(model) < 0;
            const bool transparent = r->color.a < 0.999f;
            auto& out = batches_[size_t(batchKey(int(r->mesh), r->unlit, mirrored, transparent))];
            // Sixteen matrix floats and four of colour; drawBatches() divides by kInstanceFloats
            // to count instances, so a change here must change that constant.
            out.insert(out.end(), model.m.begin(), model.m.end());
            out.insert(out.end(), {r->color.r, r->color.g, r->color.b, r->color.a});
        } else {
            ++stats_.culled;
        }
        // A caster out of view may still throw its shadow into it.
        if (r->shadow) addShadow(*r, model);
    }
}

// Works out one blob from the object's height and ground footprint and appends it to shadows_.
void Renderer::addShadow(const MeshRenderer& r, const Mat4& model) {
    const Vec3 centre = column(model, 3), ax = column(model, 0), ay = column(model, 1), az = column(model, 2);
    // The y axis's length carries the scale: a box scaled to 2 high with its centre at y = 1 has
    // its bottom at 1 - 0.5 * 2 = 0. Tilt is not taken into account.
    const float bottom = centre.y - halfHeight(r.mesh) * ay.length();
    // Higher objects (a stone in flight) throw a lighter, wider shadow.
    const float lift = std::clamp(bottom / 6.0f, 0.0f, 1.0f);
    // Runs from 0.5 at ground level down to 0.125 at 6 units and above. A bottom at 3 gives lift
    // 0.5 and strength 0.3125.
    const float strength = 0.5f * (1.0f - 0.75f * lift);
    // Objects reaching more than half a unit below the ground throw no shadow. The negated form
    // also turns away a NaN height, which fails every comparison.
    if (!(bottom > -0.5f && strength > 0.01f)) return;
    // The footprint: the object's own x and z axes flattened onto the ground, a little wider than
    // the object so that the shadow shows around it. Round things get a minimum size so a thin pole
    // still casts a readable spot.
    const bool square = r.mesh == Primitive::Box;
    // These scale half-extents: a unit box on the ground gets 0.62 each way instead of 0.5, and
    // 1.4 times that at full lift.
    const float grow = (square ? 0.62f : 0.85f) * (1.0f + 0.4f * lift);
    Vec2 u{ax.x * grow, ax.z * grow}, v{az.x * grow, az.z * grow};
    if (!square) {
        // Round meshes are round from above whatever their turn: use the larger radius.
        float radius = std::max({std::hypot(u.x, u.y), std::hypot(v.x, v.y), 0.15f});
        u = {radius, 0};
        v = {0, radius};
    }
    // Eight floats, as the shadow vertex array and the division by 8 in drawShadows() expect. The
    // last one marks a square footprint.
    shadows_.insert(shadows_.end(), {centre.x, centre.z, u.x, u.y, v.x, v.y, strength, square ? 1.0f : 0.0f});
}

// Draws one half of the batches, opaque or transparent, with one instanced call per batch that has
// data. The caller must have lit_ in use, as the uniforms are set without selecting it.
void Renderer::drawBatches(bool transparentPass, bool viewMirrored) {
    const GLint unlitLocation = lit_.uniform("uUnlit"), opaqueLocation = lit_.uniform("uOpaque");
    for (int key = 0; key < kBatchKinds; ++key) {
        if (((key & 1) != 0) != transparentPass) continue;
        const auto& data = batches_[size_t(key)];
        if (data.empty()) continue;
        const GLsizei count = GLsizei(data.size() / kInstanceFloats);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[size_t(key)]);
        // Respecifying the whole buffer lets the driver hand out fresh storage rather than wait
        // for draws still using the old data.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glBindVertexArray(batchVao(key, instanceBuffers_[size_t(key)]));
        // Triangles face outward by the right-hand rule; a mirroring view or model turns them over.
        bool mirrored = ((key & 2) != 0) != viewMirrored;
        // Two mirrorings cancel out: a mirrored model (key bit 2) under a mirroring view compares
        // equal, so the usual counter-clockwise winding applies.
        glFrontFace(mirrored ? GL_CW : GL_CCW);
        glUniform1f(unlitLocation, (key & 4) ? 1.0f : 0.0f);
        glUniform1f(opaqueLocation, transparentPass ? 0.0f : 1.0f);
        glDrawElementsInstanced(GL_TRIANGLES, meshes_[size_t(key / 8)].indexCount, GL_UNSIGNED_SHORT, nullptr,
                                count);
        ++stats_.drawCalls;
        stats_.instances += count;
    }
}

// Taking the maximum keeps overlapping blobs from adding up: strengths of 0.5 and 0.3 on one pixel
// leave 0.5, which halves its colour once.
void Renderer::drawShadows(const Mat4& viewProjection) {
    // Darkness into alpha (max), then the frame multiplied by one minus it.
    if (shadows_.empty()) return;
    // All blobs lie at the same height, so they must not write depth against each other. The depth
    // test stays on, letting objects in front hide them.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
    glBlendFunc(GL_ONE, GL_ONE);
    shadow_.use();
    glUniformMatrix4fv(shadow_.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    glUniform1f(shadow_.uniform("uHeight"), kShadowHeight);
    glBindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(shadows_.size() * sizeof(float)), shadows_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(shadowVao_);
    glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, GLsizei(shadows_.size() / 8));
    ++stats_.drawCalls;

    // The second step must reach the whole frame, so the depth test goes off. The colour mask is
    // swapped as well: alpha is now only read.
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBlendEquation(GL_FUNC_ADD);
    // The source counts for nothing; each colour is multiplied by one minus the stored alpha, so
    // pixels with alpha 0 are unchanged.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_DST_ALPHA);
    sky_.use();
    glUniform1f(sky_.uniform("uMode"), 1);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    // Transparent meshes and particles still need the test. The colour mask, blend equation and
    // depth mask are left for makeOpaque() to set.
    glEnable(GL_DEPTH_TEST);
}

void Renderer::makeOpaque() {
    // From here on the frame is opaque: alpha 1, and blending leaves it so.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    // A masked clear sets alpha on every pixel without touching colour, and the depth buffer is
    // kept for the passes to come.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // What follows is tested against the opaque depth but does not hide what is drawn after it.
    // render() turns depth writes back on at the end.
    glDepthMask(GL_FALSE);
}

void Renderer::gatherParticles(World& world, const FrameView& v) {
    // Soft ones sorted back to front; glowing ones are added on top in any order.
    const Mat4& view = v.view;
    // The rows of the view's rotation are the camera's axes in world space. The third points
    // backwards, hence the -1 for forward.
    Vec3 right{view.at(0, 0), view.at(0, 1), view.at(0, 2)};
    Vec3 up{view.at(1, 0), view.at(1, 1), view.at(1, 2)};
    Vec3 forward = (Vec3{view.at(2, 0), view.at(2, 1), view.at(2, 2)}) * -1.0f;
    alphaParticles_.clear();
    additiveParticles_.clear();
    for (ParticleSystem* ps : world.componentsOf<ParticleSystem>()) {
        if (hostedByUI(ps->object())) continue;  // the UI draws it at its place
        auto& out = ps->blend == ParticleSystem::Blend::Additive ? additiveParticles_ : alphaParticles_;
        const float sprite = float(int(ps->sprite));
        Vec3 ax = right, ay = up;
        // Lays the quad in the object's own x-z plane instead of turning it to the camera.
        if (ps->align == ParticleSystem::Align::Ground) {
            const Quat q = ps->object().rotation();
            ax = q * Vec3{1, 0, 0};
            ay = q * Vec3{0, 0, 1};
        }
        for (const Particle& p : ps->particles()) {
            float t = p.age / p.lifetime;
            Color c = ps->colorOf(p);
            // Four groups of four: position and size, colour, first axis and rotation in radians,
            // second axis and sprite index.
            out.insert(out.end(),
                       {p.position.x, p.position.y, p.position.z, ps->sizeAt(t) * p.scale, c.r, c.g, c.b, c.a,
                        ax.x, ax.y, ax.z, p.rotation * kDeg2Rad, ay.x, ay.y, ay.z, sprite});
        }
    }
    // One particle or none is already in order.
    if (alphaParticles_.size() <= kParticleFloats) return;
    struct Sorted {
        float depth;
        size_t offset;
    };
    // Sorts small records of depth and offset, so the 16-float blocks are copied only once,
    // afterwards.
    std::vector<Sorted> order;
    for (size_t o = 0; o < alphaParticles_.size(); o += kParticleFloats) {
        Vec3 p{alphaParticles_[o], alphaParticles_[o + 1], alphaParticles_[o + 2]};
        order.push_back({Vec3::dot(p - v.cameraPosition, forward), o});
    }
    // Depth is measured along the view direction, and the farthest comes first because normal
    // blending needs what lies behind to be there already.
    std::sort(order.begin(), order.end(), [](const Sorted& a, const Sorted& b) { return a.depth > b.depth; });
    sortedParticles_.clear();
    for (const Sorted& s : order)
        sortedParticles_.insert(sortedParticles_.end(), alphaParticles_.begin() + long(s.offset),
                                alphaParticles_.begin() + long(s.offset + kParticleFloats));
    // Swapping rather than copying keeps both vectors' memory for the next frame.
    alphaParticles_.swap(sortedParticles_);
}

void Renderer::drawParticles(const Mat4& viewProjection) {
    if (alphaParticles_.empty() && additiveParticles_.empty()) return;
    particle_.use();
    glUniformMatrix4fv(particle_.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.data());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances_);
    // Both passes share one instance buffer, refilled in between; GL lets the first draw finish
    // with the data it was given. Additive blending keeps the destination whole, so order does not
    // matter there.
    for (int pass = 0; pass < 2; ++pass) {
        const auto& data = pass == 0 ? alphaParticles_ : additiveParticles_;
        if (data.empty()) continue;
        if (pass == 0)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(data.size() / kParticleFloats));
        ++stats_.drawCalls;
        stats_.particles += int(data.size() / kParticleFloats);
    }
}

// Averages the samples into the resolve buffer. Without multisampling the frame was drawn there
// already, and only the bindings are reset.
void Renderer::resolveFrame(int width, int height) {
    if (target_->msaaFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_->resolveFbo);
        // Source and destination rectangles must be identical for a multisampled resolve, so
        // scaling is left to blitTo().
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Formats the numbers, turns the text into rectangles and draws them with the panel in one call. A
// frame of 1080 by 1920 gives scale 4; smaller ones never go below 1.
void Renderer::drawOverlay(int width, int height, const World& world) {
    const float frameMs = world.time().unscaledDeltaTime * 1000.0f;
    // A running average so the digits stay readable: after a steady 16 ms, one frame of 26 ms
    // shows as 17. The first frame is taken as it is.
    smoothedFrameMs_ = smoothedFrameMs_ <= 0 ? frameMs : smoothedFrameMs_ * 0.9 + frameMs * 0.1;
    char text[256];
    std::snprintf(text, sizeof text,
                  "frame %.1f ms (%.0f fps)\ncpu %.1f ms\ndraw calls %d\nobjects %zu\nparticles %d",
                  smoothedFrameMs_, smoothedFrameMs_ > 0 ? 1000.0 / smoothedFrameMs_ : 0.0, lastCpuMs_,
                  stats_.drawCalls, stats_.objects, stats_.particles);

    // Readable on a phone yet small beside the game: the built-in font is 7 pixels tall at scale 1,
    // and whole scales keep it crisp.
    const float scale = std::max(1.0f, std::floor(std::min(float(width) / 270.0f, float(height) / 480.0f)));
    // Static to keep 64 KB off the stack, so it is shared by all renderers. At 64 bytes a quad it
    // holds 1024, and the font code stops when it is full.
    static char quads[64 * 1024];
    int count = stb_easy_font_print(0, 0, text, nullptr, quads, sizeof quads);
    float textWidth = float(stb_easy_font_width(text)) * scale,
          textHeight = float(stb_easy_font_height(text)) * scale;
    const float margin = 8 * scale / 2, x0 = margin, y0 = margin;

    std::vector<float> v;
    auto rect = [&](float ax, float ay, float bx, float by, const float* rgba) {
        const float corners[6][2] = {{ax, ay}, {bx, ay}, {bx, by}, {ax, ay}, {bx, by}, {ax, by}};
        for (const auto& c : corners) v.insert(v.end(), {c[0], c[1], rgba[0], rgba[1], rgba[2], rgba[3]});
    };
    const float panel[] = {0, 0, 0, 0.55f}, ink[] = {0.75f, 1.0f, 0.6f, 1};
    // Added first so that the text, later in the same draw, lands on top of it.
    rect(x0 - margin / 2, y0 - margin / 2, x0 + textWidth + margin / 2, y0 + textHeight + margin / 2, panel);
    for (int q = 0; q < count; ++q) {
        // Each vertex is four floats, so p[0] and p[1] are the first corner and p[8] and p[9] the
        // third, opposite one; those two define the rectangle.
        const float* p = reinterpret_cast<const float*>(quads + q * 64);  // 4 vertices of 16 bytes
        rect(x0 + p[0] * scale, y0 + p[1] * scale, x0 + p[8] * scale, y0 + p[9] * scale, ink);
    }
    overlay_.use();
    glUniform2f(overlay_.uniform("uScreen"), float(width), float(height));
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(v.size() / 6));
    // Counted after the text was made, so the number on screen leaves out the overlay's own call.
    ++stats_.drawCalls;
}

// Does nothing before the first render(). Equal sizes copy pixel for pixel; otherwise linear
// filtering smooths the scaling.
void Renderer::blitTo(GLuint target, int width, int height) {
    if (!target_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, target_->width, target_->height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      target_->width == width && target_->height == height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns an empty image, 0 by 0, if nothing has been rendered yet.
Image Renderer::readPixels() {
    Image img;
    if (!target_) return img;
    img.width = target_->width;
    img.height = target_->height;
    std::vector<uint8_t> raw(size_t(img.width) * size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_->resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images at the top.
    img.pixels.resize(raw.size());
    // Copies whole rows in reverse: with a height of 3, image row 0 comes from GL row 2.
    const size_t row = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::copy_n(raw.begin() + long(size_t(img.height - 1 - y) * row), row,
                    img.pixels.begin() + long(size_t(y) * row));
    // Makes the saved image fully opaque, whatever alpha the last passes left.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace engine::render
