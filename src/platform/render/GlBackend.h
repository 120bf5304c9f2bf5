#pragma once
// OpenGL ES 3.0 drawing. Made by a host once its context is current; everything runs on the
// thread that owns the context. Meshes, textures and shader programs are uploaded on first use
// and kept until their owner goes away or the context does.

#include <cstdint>
#include <string>

#include "platform/render/RenderBackend.h"

namespace vornak::engine {

class GlBackend : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;

    bool IsNull() const override { return false; }
    void BeginFrame(int width, int height) override;
    void BeginCamera(const CameraState& state) override;
    void DrawFullscreen(const Material& material, bool depthTested) override;
    void DrawInstances(const Mesh& mesh, int subMesh, const Material& material,
                       const PropertySheet* overrides, const Texture2D* mainTexture,
                       const InstanceData* instances, int count, bool mirrored) override;
    void DrawDynamic(const DynamicVertex* vertices, int vertexCount, const uint16_t* indices, int indexCount,
                     const Material& material, const PropertySheet* overrides) override;
    void SetDepthOnly(bool on) override;
    void EndFrame() override;
    bool ReadPixels(int x, int y, int width, int height, uint8_t* rgba) override;
    int PrepareShaders() override;

    // Call after making this backend's context current again (another context was current).
    void Activate();

    const std::string& RendererName() const { return rendererName; }
    const std::string& Version() const { return versionName; }
    // Draw calls sent to GL since the frame began.
    int GlDrawCalls() const { return glDraws; }
    // Shader programs compiled and linked (or tried) by this backend so far.
    int ProgramsLinked() const { return programsLinked; }

private:
    // Compiles and links the shader's program unless it is ready; false when it cannot be.
    bool ProgramReady(const Shader& shader);
    bool UseProgram(const Shader& shader);
    void ApplyMaterial(const Shader& shader, const Material& material, const PropertySheet* overrides,
                       const Texture2D* mainTexture);
    void ApplyState(const Material& material, bool mirrored);
    void UploadInstances(const InstanceData* instances, int count, intptr_t& offset);

    uint32_t epoch = 0;
    uint32_t instanceBuffer = 0;
    size_t instanceCapacity = 0;  // bytes
    size_t instanceOffset = 0;
    uint32_t dynamicVao = 0, dynamicVbo = 0, dynamicIbo = 0;
    size_t dynamicVboCapacity = 0, dynamicIboCapacity = 0;
    uint32_t emptyVao = 0;
    // The previous frame's end, waited for at the end of the next one.
    void* frameFence = nullptr;
    CameraState camera;
    uint64_t cameraSerial = 0;
    int frameWidth = 1, frameHeight = 1;
    int glDraws = 0;
    int programsLinked = 0;
    bool depthOnly = false;
    std::string rendererName, versionName;
};

}  // namespace vornak::engine
