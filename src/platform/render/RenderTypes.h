#pragma once
// Small shared vocabulary of the renderer.

#include <cstdint>

namespace vornak::engine {

// Render queues: lower draws first. Queues from TRANSPARENT_QUEUE_START up are transparent:
// drawn after the opaque ones, back to front, without writing depth.
namespace RenderQueue {
inline constexpr int BACKGROUND = 1000;
inline constexpr int GEOMETRY = 2000;
inline constexpr int ALPHA_TEST = 2450;
inline constexpr int TRANSPARENT_QUEUE_START = 2501;
inline constexpr int TRANSPARENT = 3000;
inline constexpr int OVERLAY = 4000;
}  // namespace RenderQueue

enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode : uint8_t { Back, Front, Off };
enum class PropertyType : uint8_t { Float, Color, Vector, Texture };

// Instance identifiers of assets (materials, meshes, textures): unique for the process run and
// handed out in creation order, so a scene built the same way numbers them the same way.
inline int NextAssetInstanceId() {
    static int next = 0;
    return ++next;
}

}  // namespace vornak::engine
