#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cstddef>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/EngineLog.h"
#include "engine/render/Material.h"

namespace engine {

namespace {

// Kept to what GLSL ES 3.00 accepts so the same text serves the phone.
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 iUvRect;
uniform mat4 uViewProjection;
uniform vec3 uEye;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(model) * aNormal;
    // The instance's part of its picture (all of it but for atlas pictures).
    vUv = iUvRect.xy + vec2(aUv.x, 1.0 - aUv.y) * iUvRect.zw;
    vColor = iColor * aColor;
    vDistance = length(world.xyz - uEye);
    gl_Position = uViewProjection * world;
}
)";

// Medium precision is enough for colours, light and fog on a phone's GPU; the texture
// coordinates keep high precision because floors repeat their picture many times over.
// CUTOUT (the alpha-tested variant) is the only one that discards: a discard costs a tile-based
// GPU its hidden-surface removal, so plain opaque surfaces never pay for it.
constexpr const char* kWorldFragment = R"(
precision mediump float;
in vec3 vNormal;
in highp vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform sampler2D uTexture;
#ifdef CUTOUT
uniform float uCutoff;
#endif
uniform int uLit;
uniform int uFog;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec4 color = texture(uTexture, vUv) * vColor;
#ifdef CUTOUT
    if (color.a < uCutoff) {
        discard;
    }
#endif
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) {
            n = -n;
        }
        float diffuse = max(dot(n, -uLightDirection), 0.0);
        color.rgb *= uAmbient + uLightColor * diffuse;
    }
    if (uFog != 0) {
        float f = clamp((vDistance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        color.rgb = mix(color.rgb, uFogColor.rgb, f);
    }
    fragColor = color;
}
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSlot;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vSlot;
void main() {
    vUv = aUv;
    vColor = aColor;
    vSlot = aSlot;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A command binds up to eight pictures; each vertex names its own by slot. A sampler array
// may only be indexed by a constant here, hence the chain. Every vertex of a quad carries the
// same slot, so a 2x2 block of fragments takes one branch and the mip level is the same as with
// one picture bound.
constexpr const char* kUiFragment = R"(
precision mediump float;
in highp vec2 vUv;
in vec4 vColor;
in float vSlot;
uniform sampler2D uTextures[8];
out vec4 fragColor;
vec4 Picture() {
    if (vSlot < 0.5) return texture(uTextures[0], vUv);
    if (vSlot < 1.5) return texture(uTextures[1], vUv);
    if (vSlot < 2.5) return texture(uTextures[2], vUv);
    if (vSlot < 3.5) return texture(uTextures[3], vUv);
    if (vSlot < 4.5) return texture(uTextures[4], vUv);
    if (vSlot < 5.5) return texture(uTextures[5], vUv);
    if (vSlot < 6.5) return texture(uTextures[6], vUv);
    return texture(uTextures[7], vUv);
}
void main() { fragColor = vSlot > -0.5 ? Picture() * vColor : vColor; }
)";
static_assert(UiCommand::kTextureSlots == 8, "kUiFragment picks among eight pictures");

unsigned Compile(unsigned type, const std::string& source) {
    const unsigned shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        EngineLog::Error("Renderer: shader does not compile: {}", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned Link(const std::string& header, const char* vertex, const char* fragment, const char* defines = "") {
    const unsigned vs = Compile(GL_VERTEX_SHADER, header + vertex);
    const unsigned fs = Compile(GL_FRAGMENT_SHADER, header + defines + fragment);
    if (!vs || !fs) {
        return 0;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        EngineLog::Error("Renderer: shaders do not link: {}", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

int Uniform(unsigned program, const char* name) {
    return glGetUniformLocation(program, name);
}

} // namespace

void GlRenderer::WorldProgram::Find() {
    texture = Uniform(program, "uTexture");
    viewProjection = Uniform(program, "uViewProjection");
    eye = Uniform(program, "uEye");
    cutoff = Uniform(program, "uCutoff");
    lit = Uniform(program, "uLit");
    fog = Uniform(program, "uFog");
    lightDirection = Uniform(program, "uLightDirection");
    lightColor = Uniform(program, "uLightColor");
    ambient = Uniform(program, "uAmbient");
    fogColor = Uniform(program, "uFogColor");
    fogRange = Uniform(program, "uFogRange");
}

GlRenderer::GlRenderer(bool gles)
    // Desktop GLSL ignores precision qualifiers; ES needs a default for every stage but the
    // vertex one has highp already.
    : header_(gles ? "#version 300 es\n" : "#version 330 core\n") {
    opaque_.program = Link(header_, kWorldVertex, kWorldFragment);
    cutout_.program = Link(header_, kWorldVertex, kWorldFragment, "#define CUTOUT 1\n");
    uiProgram_ = Link(header_, kUiVertex, kUiFragment);
    opaque_.Find();
    cutout_.Find();
    uiScreen_ = Uniform(uiProgram_, "uScreen");
    // Slot i samples unit i for good: set once here, each command binds its pictures to them.
    if (uiProgram_) {
        GLint units[UiCommand::kTextureSlots];
        for (uint32_t i = 0; i < UiCommand::kTextureSlots; ++i) {
            units[i] = static_cast<GLint>(i);
        }
        glUseProgram(uiProgram_);
        glUniform1iv(Uniform(uiProgram_, "uTextures"), UiCommand::kTextureSlots, units);
        glUseProgram(0);
    }
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVertexBuffer_);
    glGenBuffers(1, &uiIndexBuffer_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, slot)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlRenderer::~GlRenderer() {
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture.name);
    }
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &uiVertexBuffer_);
    glDeleteBuffers(1, &uiIndexBuffer_);
    if (targetFbo_) {
        glDeleteFramebuffers(1, &targetFbo_);
        glDeleteRenderbuffers(1, &targetColor_);
        glDeleteRenderbuffers(1, &targetDepth_);
    }
    glDeleteProgram(opaque_.program);
    glDeleteProgram(cutout_.program);
    glDeleteProgram(uiProgram_);
}

GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
    GpuMesh& gpu = meshes_[mesh.GetId()];
    gpu.lastUsed = frameCount_;
    if (gpu.version == mesh.GetVersion()) {
        return gpu;
    }
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    for (unsigned i : {3u, 4u, 5u, 6u, 7u, 9u}) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    gpu.version = mesh.GetVersion();
    gpu.indexCount = static_cast<int>(mesh.indices.size());
    return gpu;
}

unsigned GlRenderer::Bind(const Texture* texture, bool smooth) {
    if (!texture || texture->pixels.empty()) {
        glBindTexture(GL_TEXTURE_2D, white_);
        return white_;
    }
    GpuTexture& gpu = textures_[texture->GetId()];
    gpu.lastUsed = frameCount_;
    smooth = smooth && texture->filter == Texture::Filter::Linear;
    if (!gpu.name) {
        glGenTextures(1, &gpu.name);
    }
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    if (gpu.version != texture->GetVersion() || gpu.smooth != smooth) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        const int wrap = texture->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        gpu.version = texture->GetVersion();
        gpu.smooth = smooth;
    }
    return gpu.name;
}

void GlRenderer::EnsureTarget(int width, int height) {
    if (targetFbo_ && targetWidth_ == width && targetHeight_ == height) {
        return;
    }
    if (!targetFbo_) {
        glGenFramebuffers(1, &targetFbo_);
        glGenRenderbuffers(1, &targetColor_);
        glGenRenderbuffers(1, &targetDepth_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, targetColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetWidth_ = width;
    targetHeight_ = height;
}

void GlRenderer::Draw(const RenderFrame& frame, int width, int height, const QualityLevel& quality) {
    if (!IsReady()) {
        return;
    }
    ++frameCount_;
    const float scale = std::clamp(quality.resolutionScale, 0.1f, 1.0f);
    const int worldWidth = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
    const int worldHeight = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
    const bool scaled = worldWidth != width || worldHeight != height;
    if (scaled) {
        EnsureTarget(worldWidth, worldHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    }
    glViewport(0, 0, worldWidth, worldHeight);
    DrawWorld(frame, worldWidth, worldHeight, quality);
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, worldWidth, worldHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    DrawUi(frame.ui, width, height);
    if (frameCount_ % 600 == 0) {
        Evict();
    }
}

void GlRenderer::UseWorldProgram(const WorldProgram& program, const RenderFrame& frame,
                                 const CameraPass& pass, const Mat4& viewProjection) {
    glUseProgram(program.program);
    // Frame and pass values are set on each program as it comes into use; a pass uses at most
    // both, so this is a handful of calls a pass.
    glUniform1i(program.texture, 0);
    glUniform3fv(program.lightDirection, 1, glm::value_ptr(frame.lightDirection));
    glUniform3fv(program.lightColor, 1, glm::value_ptr(frame.lightColor));
    glUniform3fv(program.ambient, 1, glm::value_ptr(frame.ambient));
    glUniform4fv(program.fogColor, 1, glm::value_ptr(frame.fogColor));
    glUniform2f(program.fogRange, frame.fogStart, frame.fogEnd);
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(program.eye, 1, glm::value_ptr(pass.eye));
}

void GlRenderer::DrawWorld(const RenderFrame& frame, int width, int height, const QualityLevel& quality) {
    (void)width;
    (void)height;
    if (frame.passes.empty()) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // One upload of every instance of the frame; batches point into it. The store is orphaned
    // first, so the driver hands out fresh memory instead of waiting for the GPU to finish
    // reading last frame's instances.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (frame.instances.size() > instanceCapacity_) {
        instanceCapacity_ = std::max(frame.instances.size(), instanceCapacity_ * 2);
    }
    const auto capacityBytes = static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(DrawInstance));
    glBufferData(GL_ARRAY_BUFFER, capacityBytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(frame.instances.size() * sizeof(DrawInstance)),
                    frame.instances.data());

    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind front faces counter-clockwise about their outward normal in the engine's
    // left-handed world, which is clockwise on screen.
    glFrontFace(GL_CW);

    for (const CameraPass& pass : frame.passes) {
        glDepthMask(GL_TRUE);
        if (pass.clearColor) {
            glClearColor(pass.clear.r, pass.clear.g, pass.clear.b, pass.clear.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const Mat4 vp = pass.projection * pass.view;
        const WorldProgram* current = nullptr;
        for (size_t b = pass.firstBatch; b < pass.firstBatch + pass.batchCount; ++b) {
            const DrawBatch& batch = frame.batches[b];
            const Material& material = *batch.material;
            GpuMesh& mesh = Upload(*batch.mesh);
            const SubMesh range = batch.mesh->GetSubMesh(batch.subMesh);
            if (range.indexCount == 0 ||
                range.firstIndex + range.indexCount > static_cast<uint32_t>(mesh.indexCount)) {
                continue;
            }
            const WorldProgram& program = material.alpha == Material::Alpha::Test ? cutout_ : opaque_;
            if (current != &program) {
                UseWorldProgram(program, frame, pass, vp);
                current = &program;
            }
            Bind(material.texture.get(), quality.smoothTextures);
            if (&program == &cutout_) {
                glUniform1f(program.cutoff, material.alphaCutoff);
            }
            glUniform1i(program.lit, material.lit ? 1 : 0);
            glUniform1i(program.fog, material.fog ? 1 : 0);
            if (material.twoSided) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
            if (material.alpha == Material::Alpha::Blend) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
            glBindVertexArray(mesh.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(DrawInstance);
            for (unsigned i = 0; i < 4; ++i) {
                glVertexAttribPointer(
                    3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                    reinterpret_cast<void*>(base + offsetof(DrawInstance, model) + i * sizeof(Vec4)));
            }
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + offsetof(DrawInstance, color)));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance),
                                  reinterpret_cast<void*>(base + offsetof(DrawInstance, uvRect)));
            glDrawElementsInstanced(
                GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<size_t>(range.firstIndex) * sizeof(uint32_t)),
                static_cast<GLsizei>(batch.instanceCount));
        }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::DrawUi(const UiDrawList& list, int width, int height) {
    if (list.commands.empty()) {
        return;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(uiProgram_);
    glUniform2f(uiScreen_, static_cast<float>(width), static_cast<float>(height));
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    for (const UiCommand& command : list.commands) {
        for (uint32_t slot = 0; slot < command.textureCount; ++slot) {
            glActiveTexture(GL_TEXTURE0 + slot);
            Bind(command.textures[slot], true);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<size_t>(command.firstIndex) * sizeof(uint32_t)));
    }
    // The world draws and every upload outside a command expect unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderer::Evict() {
    // Copies unused for 600 frames belong to meshes and pictures that are gone (or idle).
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frameCount_ - it->second.lastUsed > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frameCount_ - it->second.lastUsed > 600) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<ptrdiff_t>((height - 1 - y) * row), row,
                    topDown.begin() + static_cast<ptrdiff_t>(y * row));
    }
    return topDown;
}

} // namespace engine
