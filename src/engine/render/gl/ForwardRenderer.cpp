/*
 * Draws a frame with OpenGL from a DrawList built out of the RenderWorld. init() makes the
 * programs, the sky grid and the stream buffers; meshes are uploaded through the
 * MeshCache::Uploader interface. render() builds the list, fills the streams, sets the uniforms,
 * then draws opaque meshes, sky, alpha-blended and additive content in that order. The GL context
 * must be current for init(), render() and shutdown(), and shutdown() is what gives the GL objects
 * back.
 */
#include "engine/render/gl/ForwardRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshCache.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkyGrid.h"
#include "engine/render/gl/Shaders.h"
#include "math/Vector3G.h"

namespace engine::gl {

using Tessel::Vector3G;

namespace {

// Unused meshes are looked for now and then, not every frame.
constexpr uint64_t kForwardCollectEveryFrames = 120;

uint8_t forwardUnitByte(float v) {
    // Adding 0.5 rounds to the nearest byte: 0.5 gives 128, and 1 gives 255 and no more. Values
    // outside 0 to 1 are clamped first, as they would not fit a byte.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Returns 0 and fills error when the source does not compile; the failed shader is deleted here,
// so the caller has nothing to free.
GLuint forwardCompile(GLenum type, const char* source, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so that an empty log still leaves a valid string. Reading it through
    // c_str() drops the terminator GL counts in the length.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + log.c_str();
    glDeleteShader(s);
    return 0;
}

// Returns 0 with error set if either stage or the link fails, leaving no shader or program behind.
GLuint forwardLink(const char* vs, const char* fs, std::string& error) {
    GLuint v = forwardCompile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = forwardCompile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader deleted while attached is only marked; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = GL_FALSE;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return p;
    GLint length = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(p, length, nullptr, log.data());
    error = std::string("shader program does not link: ") + log.c_str();
    glDeleteProgram(p);
    return 0;
}

void forwardSetVec3(GLint at, const Vector3G& v) {
    glUniform3f(at, v.x, v.y, v.z);
}

void forwardSetColor3(GLint at, const Color& c, float scale = 1) {
    glUniform3f(at, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

struct ForwardRenderer::Impl : MeshCache::Uploader {
    // Interleaved vertex: position, normal, colour as four normalised bytes.
    struct GlVertex {
        float position[3];
        float normal[3];
        uint8_t color[4];
    };
    // Three floats, three floats and four bytes make 12 + 12 + 4 = 28 with no padding; the size is
    // also the stride given to GL.
    static_assert(sizeof(GlVertex) == 28, "vertex layout");

    // Per-frame data in a ring of buffers: a frame writes the one the GPU finished with two
    // frames ago, so the write neither waits nor asks the driver for new storage. Storage is
    // only made again when the data outgrows it.
    struct GlStream {
        static constexpr int kRing = 3;
        GLuint buffers[kRing] = {};
        size_t capacity[kRing] = {};
        int current = 0;

        void create() { glGenBuffers(kRing, buffers); }
        void destroy() {
            // glGenBuffers names the whole ring at once, so the first name tells whether there is
            // anything to delete. Resetting the struct makes a second call do nothing.
            if (buffers[0]) glDeleteBuffers(kRing, buffers);
            *this = GlStream{};
        }
        GLuint buffer() const { return buffers[current]; }
        void fill(const void* data, size_t bytes) {
            // Steps on before writing, so buffer() then names the data just written. Fill once per
            // frame: further fills would come round sooner to a buffer the GPU may still be
            // reading.
            current = (current + 1) % kRing;
            glBindBuffer(GL_ARRAY_BUFFER, buffers[current]);
            if (bytes > capacity[current]) {
                // Half as much again leaves room to grow: 6000 bytes reserve 9000, and small
                // amounts get 4096. Each buffer of the ring grows by itself when its turn comes.
                capacity[current] = std::max<size_t>(bytes + bytes / 2, 4096);
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity[current]), nullptr,
                             GL_STREAM_DRAW);
            }
            if (bytes > 0)
                glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
        }
    };

    struct GlMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
    };

    Impl() : cache(this) {}
    // Without shutdown() the context may be gone already: forget the GL names, call nothing.
    ~Impl() override {
        // Emptied before the cache: with no meshes left, release() returns at its range check
        // whatever id it is given, and no GL call is made.
        meshes.clear();
        cache.clear();
    }

    MeshCache cache;
    DrawList list;
    // An id handed out by upload() is an index into this list, so released entries stay in place
    // and are reused through freeMeshes.
    std::vector<GlMesh> meshes;
    std::vector<uint32_t> freeMeshes;
    // Kept between uploads so that their storage is reused.
    std::vector<GlVertex> vertexScratch;
    std::vector<uint32_t> indexScratch;

    GLuint meshProgram = 0, skyProgram = 0, quadProgram = 0;
    GLuint quadVao = 0, skyVao = 0, skyCorners = 0, skyIndices = 0;
    GLsizei skyIndexCount = 0;
    GlStream instanceStream, quadStream;
    bool ready = false;
    uint64_t frames = 0;

    // Uniform locations. init() fills these structs by position, so the order of the fields must
    // match the lists there.
    struct MeshUniforms {
        GLint viewProjection, cameraPosition, toSun, sunColor, ambient, fogColor, fogScaleBias,
            unlit;
    } mu{};
    struct SkyUniforms {
        GLint forward, right, up, zenith, horizon, ground;
    } su{};
    struct QuadUniforms {
        GLint viewProjection, cameraRight, cameraUp, cameraPosition, fogColor, fogRange, fogMode;
    } qu{};

    uint32_t upload(const Mesh& mesh) override;
    void release(uint32_t id) override;
    void bindInstances(uint32_t first);
    void drawMeshBatches(const std::vector<MeshBatch>& batches);
    void drawQuads(const QuadBatch& batch);
    void setSceneUniforms(const ViewSetup& v, const SkySettings& sky);
    void drawSky(const ViewSetup& v, const SkySettings& sky);
    void createSkyGrid();
    void destroyAll();
};

// Packs the mesh into one interleaved buffer, drops bad triangles, and records the buffers and the
// attribute layout in a vertex array. Returns the id that release() and drawMeshBatches() use.
uint32_t ForwardRenderer::Impl::upload(const Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    // Normals and colours count only if there is one for each vertex; otherwise every vertex gets
    // the up vector or the default colour.
    const bool haveNormals = mesh.normals.size() == n;
    const bool haveColors = mesh.colors.size() == n;
    vertexScratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        GlVertex& v = vertexScratch[i];
        const Vector3G& p = mesh.vertices[i];
        const Vector3G nrm = haveNormals ? mesh.normals[i] : Vector3G::up;
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
        v.normal[0] = nrm.x;
        v.normal[1] = nrm.y;
        v.normal[2] = nrm.z;
        const Color c = haveColors ? mesh.colors[i] : Color{};
        v.color[0] = forwardUnitByte(c.r);
        v.color[1] = forwardUnitByte(c.g);
        v.color[2] = forwardUnitByte(c.b);
        v.color[3] = forwardUnitByte(c.a);
    }
    // A triangle pointing past the vertices would make the GPU read garbage: it is left out.
    indexScratch.clear();
    // One or two indices left over at the end are ignored: with 7 indices, t takes 0 and 3 and
    // stops at 6.
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a >= n || b >= n || c >= n) continue;
        indexScratch.insert(indexScratch.end(), {a, b, c});
    }

    uint32_t id;
    if (!freeMeshes.empty()) {
        id = freeMeshes.back();
        freeMeshes.pop_back();
    } else {
        id = static_cast<uint32_t>(meshes.size());
        meshes.emplace_back();
    }
    GlMesh& g = meshes[id];
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vertices);
    glGenBuffers(1, &g.indices);
    g.indexCount = static_cast<GLsizei>(indexScratch.size());
    // From here to the unbinding below, the vertex array records the attribute pointers and the
    // index buffer, so drawing only needs to bind it.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(GlVertex)),
                 vertexScratch.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                          reinterpret_cast<void*>(offsetof(GlVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                          reinterpret_cast<void*>(offsetof(GlVertex, normal)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps the bytes 0 to 255 back to 0 to 1 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                          reinterpret_cast<void*>(offsetof(GlVertex, color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexScratch.size() * sizeof(uint32_t)),
                 indexScratch.data(), GL_STATIC_DRAW);
    // The per-instance attributes; their buffer offsets are set per batch.
    for (GLuint a = 3; a <= 7; ++a) {
        // A divisor of 1 moves these attributes on once per instance instead of once per vertex.
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    // Unbound so that a later index buffer binding does not end up in this mesh's vertex array.
    glBindVertexArray(0);
    return id;
}

// Frees the GL objects and offers the slot for reuse. Release an id once per upload, since each
// call puts it on the free list.
void ForwardRenderer::Impl::release(uint32_t id) {
    if (id >= meshes.size()) return;
    GlMesh& g = meshes[id];
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    // Zeroed names keep destroyAll() from deleting the same objects again.
    g = GlMesh{};
    freeMeshes.push_back(id);
}

// Points attributes 3 to 7 of the bound vertex array at the instances from first on. The mesh's
// vertex array must be bound and the instance stream filled before this.
void ForwardRenderer::Impl::bindInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceStream.buffer());
    // The start is put into the pointer offsets, so instance 0 of the draw reads element first of
    // the stream.
    const size_t base = size_t(first) * sizeof(MeshInstance);
    const size_t fields[5] = {offsetof(MeshInstance, worldX), offsetof(MeshInstance, worldY),
                              offsetof(MeshInstance, worldZ), offsetof(MeshInstance, tint),
                              offsetof(MeshInstance, emission)};
    for (GLuint i = 0; i < 5; ++i) {
        glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + fields[i]));
    }
}

// Issues one instanced draw per batch. The mesh program must be current, as the unlit flag is set
// on whichever program is in use.
void ForwardRenderer::Impl::drawMeshBatches(const std::vector<MeshBatch>& batches) {
    // -1 matches neither value, so the first batch drawn sets the flag; after that it is sent only
    // when it changes.
    int unlit = -1;
    for (const MeshBatch& b : batches) {
        const GlMesh& g = meshes[cache.gpuId(b.mesh)];
        // Nothing to draw if the mesh had no usable triangle.
        if (g.indexCount == 0) continue;
        if (unlit != int(b.unlit)) {
            unlit = int(b.unlit);
            glUniform1i(mu.unlit, unlit);
        }
        glBindVertexArray(g.vao);
        bindInstances(b.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
    }
}

// Draws each quad as one instance of a four-vertex strip. Both attributes advance per instance, so
// no per-corner data is stored. The quad program must be current.
void ForwardRenderer::Impl::drawQuads(const QuadBatch& batch) {
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadStream.buffer());
    const size_t base = size_t(batch.first) * sizeof(Quad);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                          reinterpret_cast<void*>(base + offsetof(Quad, center)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Quad),
                          reinterpret_cast<void*>(base + offsetof(Quad, color)));
    glUniform1i(qu.fogMode, batch.blend == BlendMode::Additive ? 1 : 0);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
}

// Sets the values that hold for the whole frame on the mesh and quad programs. It leaves the quad
// program current, so each pass selects its own again.
void ForwardRenderer::Impl::setSceneUniforms(const ViewSetup& v, const SkySettings& sky) {
    const auto vp = v.viewProjection.columnMajor();
    Vector3G toSun = sky.sunDirection * -1.0f;
    // The shader gets the direction towards the sun, opposite to the light's travel. A zero
    // direction cannot be normalised and becomes straight up.
    toSun = toSun.sqrMagnitude() > 0 ? toSun.normalized() : Vector3G::up;

    glUseProgram(meshProgram);
    glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, vp.data());
    forwardSetVec3(mu.cameraPosition, v.position);
    forwardSetVec3(mu.toSun, toSun);
    forwardSetColor3(mu.sunColor, sky.sunColor, sky.sunIntensity);
    forwardSetColor3(mu.ambient, sky.ambient);
    forwardSetColor3(mu.fogColor, sky.fogColor);
    // The fog factor is linear in the distance: scale and bias, clamped per pixel.
    const float fogScale = 1.0f / std::max(sky.fogEnd - sky.fogStart, 1e-3f);
    glUniform2f(mu.fogScaleBias, fogScale, -sky.fogStart * fogScale);

    glUseProgram(quadProgram);
    glUniformMatrix4fv(qu.viewProjection, 1, GL_FALSE, vp.data());
    forwardSetVec3(qu.cameraRight, v.right);
    forwardSetVec3(qu.cameraUp, v.up);
    forwardSetVec3(qu.cameraPosition, v.position);
    forwardSetColor3(qu.fogColor, sky.fogColor);
    glUniform2f(qu.fogRange, sky.fogStart, sky.fogEnd);
}

void ForwardRenderer::Impl::drawSky(const ViewSetup& v, const SkySettings& sky) {
    glUseProgram(skyProgram);
    forwardSetVec3(su.forward, v.forward);
    // Right and up are scaled to half the width and height of the view at distance 1: with
    // tanHalfFov 0.5 and aspect 2 they have lengths 1 and 0.5, to go with grid corners from -1 to
    // 1.
    forwardSetVec3(su.right, v.right * (v.tanHalfFov * v.aspect));
    forwardSetVec3(su.up, v.up * v.tanHalfFov);
    forwardSetColor3(su.zenith, sky.zenith);
    forwardSetColor3(su.horizon, sky.horizon);
    forwardSetColor3(su.ground, sky.ground);
    glBindVertexArray(skyVao);
    // The index type must match the uint16_t indices of SkyGrid.
    glDrawElements(GL_TRIANGLES, skyIndexCount, GL_UNSIGNED_SHORT, nullptr);
}

void ForwardRenderer::Impl::createSkyGrid() {
    const SkyGrid grid = SkyGrid::build();
    glGenVertexArrays(1, &skyVao);
    glGenBuffers(1, &skyCorners);
    glGenBuffers(1, &skyIndices);
    glBindVertexArray(skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, skyCorners);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.corners.size() * sizeof(float)),
                 grid.corners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(grid.indices.size() * sizeof(uint16_t)),
                 grid.indices.data(), GL_STATIC_DRAW);
    skyIndexCount = static_cast<GLsizei>(grid.indices.size());
    glBindVertexArray(0);
}

// Deletes every GL object and returns to the state before init(), which may then run again. It
// also cleans up after an init() that failed halfway, which is why names are tested for 0.
void ForwardRenderer::Impl::destroyAll() {
    // Comes before the loop: a mesh passed to release() has its names zeroed, so the loop skips
    // it. The id lists are cleared only afterwards.
    cache.clear();
    for (GlMesh& g : meshes) {
        if (g.vao) glDeleteVertexArrays(1, &g.vao);
        if (g.vertices) glDeleteBuffers(1, &g.vertices);
        if (g.indices) glDeleteBuffers(1, &g.indices);
    }
    meshes.clear();
    freeMeshes.clear();
    for (GLuint* p : {&meshProgram, &skyProgram, &quadProgram}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
    for (GLuint* a : {&quadVao, &skyVao}) {
        if (*a) glDeleteVertexArrays(1, a);
        *a = 0;
    }
    for (GLuint* b : {&skyCorners, &skyIndices}) {
        if (*b) glDeleteBuffers(1, b);
        *b = 0;
    }
    skyIndexCount = 0;
    instanceStream.destroy();
    quadStream.destroy();
    ready = false;
}

ForwardRenderer::ForwardRenderer() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, as unique_ptr needs that to delete it.
ForwardRenderer::~ForwardRenderer() = default;

// Returns true at once if already set up. On failure error says why, and whatever was made is
// deleted again.
bool ForwardRenderer::init(std::string& error) {
    Impl& d = *impl_;
    if (d.ready) return true;
    d.meshProgram = forwardLink(kMeshVertexShader, kMeshFragmentShader, error);
    // Each program is tried only if the one before it linked, so testing the last one for 0 covers
    // all three, and error keeps the first failure.
    if (d.meshProgram) d.skyProgram = forwardLink(kSkyVertexShader, kSkyFragmentShader, error);
    if (d.skyProgram) d.quadProgram = forwardLink(kQuadVertexShader, kQuadFragmentShader, error);
    if (!d.quadProgram) {
        d.destroyAll();
        return false;
    }
    auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    // A uniform the linker dropped has location -1, which GL ignores when it is set.
    d.mu = {at(d.meshProgram, "uViewProjection"), at(d.meshProgram, "uCameraPosition"),
            at(d.meshProgram, "uToSun"),          at(d.meshProgram, "uSunColor"),
            at(d.meshProgram, "uAmbient"),        at(d.meshProgram, "uFogColor"),
            at(d.meshProgram, "uFogScaleBias"),   at(d.meshProgram, "uUnlit")};
    d.su = {at(d.skyProgram, "uForward"), at(d.skyProgram, "uRight"),
            at(d.skyProgram, "uUp"),      at(d.skyProgram, "uZenith"),
            at(d.skyProgram, "uHorizon"), at(d.skyProgram, "uGround")};
    d.qu = {at(d.quadProgram, "uViewProjection"), at(d.quadProgram, "uCameraRight"),
            at(d.quadProgram, "uCameraUp"),       at(d.quadProgram, "uCameraPosition"),
            at(d.quadProgram, "uFogColor"),       at(d.quadProgram, "uFogRange"),
            at(d.quadProgram, "uFogMode")};

    d.createSkyGrid();
    d.instanceStream.create();
    d.quadStream.create();
    glGenVertexArrays(1, &d.quadVao);
    glBindVertexArray(d.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.quadStream.buffer());
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
        // Only the format matters here; drawQuads() sets the pointers again for each batch, to the
        // buffer then in use.
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Quad), nullptr);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    d.ready = true;
    return true;
}

void ForwardRenderer::shutdown() {
    impl_->destroyAll();
}

// False before init() and without a main camera, when render() draws nothing either.
bool ForwardRenderer::fillsScreen() const {
    // The sky's grid covers the whole viewport at the far plane, behind whatever is drawn.
    return impl_->ready && Camera::main() != nullptr;
}

void ForwardRenderer::render(RenderWorld& world, int width, int height) {
    Impl& d = *impl_;
    // Reset first, so a frame that returns early reports no draw calls.
    world.lastFrame = RenderStats{};
    if (!d.ready || width <= 0 || height <= 0) return;
    // Done before the list is built, so no mesh is collected between being listed and being drawn.
    if (++d.frames % kForwardCollectEveryFrames == 0) d.cache.collect();
    const Camera* camera = Camera::main();
    if (!camera) return;

    d.list.build(world, *camera, float(width) / float(height), d.cache);
    const ViewSetup& v = d.list.view();
    const SkySettings& sky = world.sky;

    // Both streams are filled before the first draw, since the batches refer to them by offset
    // only.
    d.instanceStream.fill(d.list.instances().data(),
                          d.list.instances().size() * sizeof(MeshInstance));
    d.quadStream.fill(d.list.quads().data(), d.list.quads().size() * sizeof(Quad));
    d.setSceneUniforms(v, sky);

    glEnable(GL_DEPTH_TEST);
    // The sky lies at the far plane, where a depth cleared to the default of 1 is equal, not
    // greater; GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Content winds its triangles either way; both sides are drawn.
    glDisable(GL_CULL_FACE);

    glUseProgram(d.meshProgram);
    d.drawMeshBatches(d.list.opaque());

    // The sky comes after the opaque meshes, so the depth test spares the pixels they cover. Depth
    // writes stay off through the blended passes too, so see-through things are hidden by opaque
    // ones but do not cut each other out.
    glDepthMask(GL_FALSE);
    d.drawSky(v, sky);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.meshProgram);
    d.drawMeshBatches(d.list.alpha());
    glUseProgram(d.quadProgram);
    // The quad batches are walked twice, here for all but the additive ones and below for those,
    // as each group needs its own blend function.
    for (const QuadBatch& b : d.list.quadBatches()) {
        if (b.blend != BlendMode::Additive) d.drawQuads(b);
    }

    // Adds the source, weighted by its alpha, to what is there, so additive surfaces can overlap
    // in any order. They come last so that alpha-blended content does not cover them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glUseProgram(d.meshProgram);
    // A glow fades to nothing in the fog instead of brightening it.
    glUniform3f(d.mu.fogColor, 0, 0, 0);
    // The black fog colour need not be undone: setSceneUniforms() sends the sky's own on the next
    // frame.
    d.drawMeshBatches(d.list.additive());
    glUseProgram(d.quadProgram);
    for (const QuadBatch& b : d.list.quadBatches()) {
        if (b.blend == BlendMode::Additive) d.drawQuads(b);
    }

    // Clearing the depth buffer obeys this mask, so leaving it off would keep a later clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glUseProgram(0);
    // Published only once everything has been drawn.
    world.lastFrame = d.list.stats();
}

}  // namespace engine::gl
