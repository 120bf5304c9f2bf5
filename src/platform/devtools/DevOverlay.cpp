/*
 * Runs an ImGui context on the game's window and draws registered panels over the finished scene.
 * Panels live in a registry shared by the whole process, so tools can add them whether or not an
 * overlay is attached. While attached, raw SDL events feed ImGui, and the signal after the cameras
 * builds a frame, runs the panel callbacks and renders the triangles. The scene's GL state and the
 * previous ImGui context are put back around that drawing.
 */
#include "platform/devtools/DevOverlay.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/host/SdlHost.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

// Dear ImGui's own GL renderer, as packaged here, is built for desktop GL through a loader of
// its own; the overlay draws ImGui's triangles itself with GL ES 3.0, like the rest of the game.

namespace vornak::engine {

namespace {

struct PanelEntry {
    DevPanelToken token = 0;
    std::string title;  // with a unique ImGui id suffix
    std::function<void()> draw;
    bool alwaysShown = false;
    bool dead = false;
};

// The drawing count is above 0 while callbacks run; entries must not be erased then, because
// DrawPanels is walking the list by index.
struct Registry {
    std::vector<PanelEntry> panels;
    DevPanelToken last = 0;
    int drawing = 0;
    bool wantsPointer = false;
};

// Never destroyed: tools may remove their panels while statics are being torn down.
Registry& Reg() {
    static Registry* r = new Registry();
    return *r;
}

// Called after each removal and at the end of each drawing pass, so a panel removed in mid-draw
// goes when the outermost pass ends.
void Compact(Registry& r) {
    if (r.drawing > 0) return;
    std::erase_if(r.panels, [](const PanelEntry& p) { return p.dead; });
}

const char* const VERTEX_SHADER = R"(#version 300 es
uniform mat4 uProjection;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const FRAGMENT_SHADER = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUV;
in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vColor * texture(uTexture, vUV);
}
)";

// Returns 0 on failure, which GL never uses as a shader name, so callers can test it directly.
GLuint Compile(GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Warningf("Developer overlay shader does not compile: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// The GL objects of the overlay, made on the host's context.
struct DevOverlay::Gl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, font = 0;
    GLint projection = -1, texture = -1;

    bool Create() {
        GLuint vs = Compile(GL_VERTEX_SHADER, VERTEX_SHADER);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            if (fs) glDeleteShader(fs);
            return false;
        }
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // GL only flags attached shaders for deletion; they go with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            Log::Warning("Developer overlay shader does not link");
            return false;
        }
        projection = glGetUniformLocation(program, "uProjection");
        texture = glGetUniformLocation(program, "uTexture");

        // Saves the bindings this setup changes, since the context is shared with the scene's
        // renderer.
        GLint oldVao = 0, oldBuffer = 0, oldTexture = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The index buffer binding belongs to the vertex array, so Render gets it back by binding
        // the vertex array alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        const GLsizei stride = sizeof(ImDrawVert);
        // Each pointer call records the vertex buffer bound at that moment, so the buffer must be
        // bound first. Locations 0, 1 and 2 match the layout in the vertex shader.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<intptr_t>(offsetof(ImDrawVert, pos))));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(static_cast<intptr_t>(offsetof(ImDrawVert, uv))));
        // Colours are four bytes in the vertex; normalizing turns 0 to 255 into 0 to 1 for the
        // shader.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(static_cast<intptr_t>(offsetof(ImDrawVert, col))));
        glBindVertexArray(static_cast<GLuint>(oldVao));

        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        glGenTextures(1, &font);
        glBindTexture(GL_TEXTURE_2D, font);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // The texture name travels through ImGui as its opaque id, and Render casts it back for
        // each draw command.
        ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(font)));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldBuffer));
        return true;
    }

    // Needs the host's context to be current. Resetting the struct afterwards makes a second call
    // harmless.
    void Destroy() {
        if (font) glDeleteTextures(1, &font);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
        *this = {};
    }

    // Expects the host's context to be current and the draw data of a finished ImGui frame.
    void Render(const ImDrawData* data) {
        const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
        const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
        // A minimized window can have a size of 0, with nothing to draw and no valid projection.
        if (fbWidth <= 0 || fbHeight <= 0 || data->CmdListsCount == 0) return;

        // What the scene's renderer had set, given back afterwards.
        GLint oldProgram, oldVao, oldBuffer, oldTexture, oldActive, oldViewport[4], oldScissor[4];
        GLint srcRgb, dstRgb, srcA, dstA, eqRgb, eqA;
        glGetIntegerv(GL_CURRENT_PROGRAM, &oldProgram);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &oldActive);
        // The texture binding is kept per unit, so the active unit is saved first and unit 0
        // selected before its binding is read.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
        glGetIntegerv(GL_VIEWPORT, oldViewport);
        glGetIntegerv(GL_SCISSOR_BOX, oldScissor);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcA);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstA);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqA);
        GLboolean oldDepthMask;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &oldDepthMask);
        const GLboolean blend = glIsEnabled(GL_BLEND), cull = glIsEnabled(GL_CULL_FACE),
                        depth = glIsEnabled(GL_DEPTH_TEST), scissor = glIsEnabled(GL_SCISSOR_TEST);

        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Colour blends by the source alpha, while the alpha channel adds up coverage, as 1 times
        // source plus the rest of what was there.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glEnable(GL_SCISSOR_TEST);
        glViewport(0, 0, fbWidth, fbHeight);

        const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
        const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
        // Column by column, maps ImGui's display rectangle to clip space with y turned over. For a
        // display of 800 by 600 at the origin, (0, 0) goes to (-1, 1) and (800, 600) to (1, -1).
        const float ortho[16] = {
            2.0f / (r - l),    0, 0,   0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0, (r + l) / (l - r),
            (t + b) / (b - t), 0, 1.0f};
        glUseProgram(program);
        glUniformMatrix4fv(projection, 1, GL_FALSE, ortho);
        glUniform1i(texture, 0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);

        const ImVec2 clipOff = data->DisplayPos, clipScale = data->FramebufferScale;
        for (int n = 0; n < data->CmdListsCount; ++n) {
            const ImDrawList* list = data->CmdLists[n];
            // Each list replaces the contents of the same two buffers, so its commands must be
            // drawn before the next list is uploaded.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)),
                         list->VtxBuffer.Data, GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)),
                         list->IdxBuffer.Data, GL_STREAM_DRAW);
            for (int c = 0; c < list->CmdBuffer.Size; ++c) {
                const ImDrawCmd& cmd = list->CmdBuffer[c];
                if (cmd.UserCallback) {
                    // ImDrawCallback_ResetRenderState is a marker value and not a function, so it
                    // must not be called.
                    if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                    continue;
                }
                // Clip rectangles come in display coordinates; they are shifted to the display's
                // origin and scaled to framebuffer pixels.
                const float x0 = (cmd.ClipRect.x - clipOff.x) * clipScale.x;
                const float y0 = (cmd.ClipRect.y - clipOff.y) * clipScale.y;
                const float x1 = (cmd.ClipRect.z - clipOff.x) * clipScale.x;
                const float y1 = (cmd.ClipRect.w - clipOff.y) * clipScale.y;
                // Also keeps negative sizes from glScissor, which rejects them with an error.
                if (x1 <= x0 || y1 <= y0) continue;
                // GL counts scissor rows from the bottom. In a framebuffer 600 high, a clip from y
                // 100 to 250 starts at 600 - 250 = 350 and is 150 high.
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                          static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
                // The last argument is a byte offset into the bound index buffer, hence the
                // multiplication by the index size.
                glDrawElements(
                    GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                    sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<intptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))));
            }
        }

        glUseProgram(static_cast<GLuint>(oldProgram));
        glBindVertexArray(static_cast<GLuint>(oldVao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldBuffer));
        // Unit 0 must still be active here, since that is where the old texture was read; only
        // then is the old unit selected.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
        glActiveTexture(static_cast<GLenum>(oldActive));
        glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
        glScissor(oldScissor[0], oldScissor[1], oldScissor[2], oldScissor[3]);
        glBlendEquationSeparate(static_cast<GLenum>(eqRgb), static_cast<GLenum>(eqA));
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb),
                            static_cast<GLenum>(srcA), static_cast<GLenum>(dstA));
        glDepthMask(oldDepthMask);
        auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        restore(GL_BLEND, blend);
        restore(GL_CULL_FACE, cull);
        restore(GL_DEPTH_TEST, depth);
        restore(GL_SCISSOR_TEST, scissor);
    }
};

DevPanelToken DevOverlay::AddPanel(std::string title, std::function<void()> draw, bool alwaysShown) {
    Registry& r = Reg();
    PanelEntry e;
    e.token = ++r.last;
    // ImGui hides what follows ## but uses it for the window's identity, so two panels titled
    // Stats become separate windows. Tokens start at 1 and are not reused, leaving 0 to mean no
    // panel.
    e.title = std::move(title) + "##devpanel" + std::to_string(e.token);
    e.draw = std::move(draw);
    e.alwaysShown = alwaysShown;
    r.panels.push_back(std::move(e));
    return r.last;
}

// An unknown or already removed token changes nothing. During drawing the entry is only marked
// dead, which hides it from later steps of the pass.
void DevOverlay::RemovePanel(DevPanelToken token) {
    if (token == 0) return;
    Registry& r = Reg();
    for (PanelEntry& p : r.panels)
        if (p.token == token && !p.dead) {
            p.dead = true;
            // The callable may be the one running now; it is released when the list is compacted.
            if (r.drawing == 0) p.draw = nullptr;
        }
    Compact(r);
}

// Leaves out panels that are marked dead but still waiting to be erased.
int DevOverlay::PanelCount() {
    int n = 0;
    for (const PanelEntry& p : Reg().panels) n += p.dead ? 0 : 1;
    return n;
}

// Must run between ImGui's NewFrame and Render. Ordinary panels each get a window when the overlay
// is visible; the always-shown ones share a single window whether it is visible or not.
void DevOverlay::DrawPanels(bool overlayVisible) {
    Registry& r = Reg();
    ++r.drawing;
    // Index access throughout: a panel may add panels and move the list.
    if (overlayVisible) {
        int shown = 0;
        for (size_t i = 0; i < r.panels.size(); ++i) {
            if (r.panels[i].dead || r.panels[i].alwaysShown) continue;
            // Staggers the starting places: the first window at 10, the second at 34, the third at
            // 58 pixels. They apply only on first use, so a window the user drags stays where it
            // was put.
            const float offset = 10.0f + 24.0f * static_cast<float>(shown++);
            ImGui::SetNextWindowPos(ImVec2(offset, offset), ImGuiCond_FirstUseEver);
            if (ImGui::Begin(r.panels[i].title.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
                if (r.panels[i].draw) r.panels[i].draw();
            }
            // ImGui needs End after every Begin, even one that returned false for a collapsed
            // window.
            ImGui::End();
        }
    }
    bool any = false;
    for (const PanelEntry& p : r.panels) any = any || (p.alwaysShown && !p.dead);
    if (any) {
        // The read-outs, in the top right corner, never taking the pointer from the game.
        const ImGuiViewport* view = ImGui::GetMainViewport();
        // The pivot (1, 0) pins the window's top right corner, so it grows to the left and down as
        // the read-outs change size.
        ImGui::SetNextWindowPos(ImVec2(view->WorkPos.x + view->WorkSize.x - 6.0f, view->WorkPos.y + 6.0f),
                                ImGuiCond_Always, ImVec2(1.0f, 0.0f));
        ImGui::SetNextWindowBgAlpha(0.35f);
        const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                       ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
        if (ImGui::Begin("##devreadouts", nullptr, flags)) {
            for (size_t i = 0; i < r.panels.size(); ++i)
                if (r.panels[i].alwaysShown && !r.panels[i].dead && r.panels[i].draw) r.panels[i].draw();
        }
        ImGui::End();
    }
    --r.drawing;
    Compact(r);
}

bool DevOverlay::WantsPointer() {
    return Reg().wantsPointer;
}

DevOverlay::DevOverlay() = default;

// The subscriptions capture this object, so they must be dropped before it goes.
DevOverlay::~DevOverlay() {
    Detach();
}

// Calling it again while attached returns true and keeps the first host and scene. It fails
// without graphics or a window, or when the SDL backend or the GL objects cannot be made.
bool DevOverlay::Attach(SdlHost& h, Scene& s) {
    if (attached) return true;
    if (!h.HasGraphics() || !h.Window()) return false;
    h.MakeCurrent();
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the overlay's layout is written next to the game.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    gl = new Gl();
    // The GL objects come second and are skipped when the SDL backend fails; the cleanup below
    // copes with either case.
    if (!ImGui_ImplSDL2_InitForOpenGL(h.Window(), SDL_GL_GetCurrentContext()) || !gl->Create()) {
        Log::Warning("The developer overlay cannot start on this window; it stays off");
        gl->Destroy();
        delete gl;
        gl = nullptr;
        // The backend sets this pointer when it starts, so it tells whether there is anything to
        // shut down.
        if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(ctx);
        ImGui::SetCurrentContext(previous);
        return false;
    }
    context = ctx;
    host = &h;
    scene = &s;
    rawEvents = h.RawEvents.Subscribe([this](const SDL_Event& e) { OnEvent(&e); });
    afterCameras =
        s.GetSystem<RenderSystem>().OnAfterCameras.Subscribe([this](RenderBackend& b) { OnAfterCameras(b); });
    attached = true;
    return true;
}

// Subscriptions go first, so no event or frame reaches the overlay while it is taken apart. The
// overlay's ImGui context and the host's GL context must then be current for the shutdown calls.
void DevOverlay::Detach() {
    if (!attached) return;
    rawEvents.Reset();
    afterCameras.Reset();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context));
    host->MakeCurrent();
    gl->Destroy();
    delete gl;
    gl = nullptr;
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(static_cast<ImGuiContext*>(context));
    // If the overlay's own context was the current one, it has just been destroyed and must not be
    // made current again.
    ImGui::SetCurrentContext(previous == context ? nullptr : previous);
    context = nullptr;
    host = nullptr;
    scene = nullptr;
    attached = false;
    // Without this the game would go on seeing the last frame's claim on the pointer.
    Reg().wantsPointer = false;
}

void DevOverlay::OnEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // F1 is kept from ImGui, and key repeats are swallowed, so holding it toggles once.
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) {
        if (!e.key.repeat) Toggle();
        return;
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context));
    // Events are passed on even while the overlay is hidden, which keeps ImGui's idea of keys and
    // mouse current for when it is shown.
    ImGui_ImplSDL2_ProcessEvent(&e);
    ImGui::SetCurrentContext(previous);
}

void DevOverlay::OnAfterCameras(RenderBackend& backend) {
    Registry& r = Reg();
    // Cleared before the early returns, so a frame that draws no overlay never leaves an old claim
    // standing.
    r.wantsPointer = false;
    if (backend.IsNull()) return;
    bool any = visible;
    for (const PanelEntry& p : r.panels) any = any || (p.alwaysShown && !p.dead);
    // With nothing to show, no ImGui frame is begun and the GL state is not touched.
    if (!any) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context));
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    DrawPanels(visible);
    ImGui::Render();
    // Read-outs alone never claim the pointer: the overlay must be visible and ImGui must want the
    // mouse.
    r.wantsPointer = visible && ImGui::GetIO().WantCaptureMouse;
    gl->Render(ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
}

}  // namespace vornak::engine
