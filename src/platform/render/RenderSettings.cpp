/*
 * Creates and deletes the heap-held scene-wide ambient light and fog state.
 */
#include "platform/render/RenderSettings.h"

namespace vornak::engine::detail {

RenderState* NewRenderState() {
    return new RenderState();
}
void Free(RenderState* s) {
    delete s;
}

}  // namespace vornak::engine::detail
