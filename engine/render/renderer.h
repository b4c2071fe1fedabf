#pragma once
// Draws a World with OpenGL ES 3.0: sky gradient, instanced flat-shaded primitives lit by a sun and a
// sky light, soft blob shadows on the ground (y = 0), particles, the canvas layers (2D) and the
// stats overlay, into a
// multisampled frame buffer that is then shown or read back. Needs a current GL ES 3 context.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/math.h"
#include "engine/render/canvas_pass.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"

namespace engine {
class MeshRenderer;
class World;
}  // namespace engine

namespace engine::render {

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;  // mesh instances drawn
    int culled = 0;     // mesh instances outside the view, not drawn
    int particles = 0;
    size_t objects = 0;          // live scene objects
    double cpuMilliseconds = 0;  // spent building and submitting the frame
};

// An RGBA image, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

class Renderer {
public:
    // Throws std::runtime_error when the context cannot run our shaders. `maxSamples` caps the
    // multisampling (0: none), for screens whose pixels are already too small to see steps.
    explicit Renderer(int maxSamples = 4);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the frame into the renderer's own frame buffer at the given pixel size.
    void render(World& world, int width, int height);
    // Copies the last frame to frame buffer `target` (0: the window), scaled to its size.
    void blitTo(GLuint target, int width, int height);
    // The last frame, read back.
    Image readPixels();
    // Waits until the GPU has finished the frame (benchmarks measure the whole of it).
    void finish() { glFinish(); }

    void setStatsVisible(bool on) { statsVisible_ = on; }
    bool statsVisible() const { return statsVisible_; }
    const FrameStats& stats() const { return stats_; }
    int samples() const { return samples_; }

private:
    struct Batch;
    struct GpuMesh {
        GLuint vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Target;
    // The camera's matrices and the sky it asks for (defaults without a camera).
    struct FrameView {
        Mat4 view, viewProjection;
        Vec3 cameraPosition;
        Color skyTop, skyHorizon;
        float farClip = 500;
    };

    // The steps of a frame, in the order render() takes them.
    void clearFrame(int width, int height);
    static FrameView frameView(World& world, float aspect);
    void gatherMeshes(World& world, const Mat4& viewProjection);
    void addShadow(const MeshRenderer& renderer, const Mat4& model);
    void useLights(World& world, const FrameView& view);
    void drawBatches(bool transparentPass, bool viewMirrored);
    void drawShadows(const Mat4& viewProjection);
    void makeOpaque();
    void gatherParticles(World& world, const FrameView& view);
    void drawParticles(const Mat4& viewProjection);
    void resolveFrame(int width, int height);

    void ensureTarget(int width, int height);
    GLuint batchVao(int mesh, GLuint instanceBuffer);
    void drawSky(const Mat4& inverseViewProjection, const float* top, const float* horizon);
    void drawOverlay(int width, int height, const World& world);

    GlProgram lit_, sky_, shadow_, particle_, overlay_;
    std::array<GpuMesh, 6> meshes_{};
    std::map<uint64_t, GLuint> vaos_;  // (mesh, instance buffer) -> vertex array
    GLuint emptyVao_ = 0;
    GLuint quadVbo_ = 0, quadIbo_ = 0;
    GLuint shadowVao_ = 0, shadowInstances_ = 0;
    GLuint particleVao_ = 0, particleInstances_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0;
    std::vector<GLuint> instanceBuffers_;
    std::vector<std::vector<float>> batches_;  // per batch kind: model matrix and colour per instance
    std::vector<float> shadows_, alphaParticles_, additiveParticles_, sortedParticles_;
    std::unique_ptr<Target> target_;
    std::unique_ptr<CanvasPass> canvas_;
    int samples_ = 0;
    bool statsVisible_ = false;
    FrameStats stats_;
    double smoothedFrameMs_ = 0;
    double lastCpuMs_ = 0;  // the overlay shows the previous frame's, the current one is not done
};

}  // namespace engine::render
