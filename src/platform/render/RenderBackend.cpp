#include "platform/render/RenderBackend.h"

namespace vornak::engine {

namespace {
RenderBackend* current = nullptr;
}

RenderBackend& RenderBackend::Null() {
    static RenderBackend null;
    return null;
}

RenderBackend& RenderBackend::Current() {
    return current ? *current : Null();
}

void RenderBackend::SetCurrent(RenderBackend* backend) {
    current = backend;
}

}  // namespace vornak::engine
