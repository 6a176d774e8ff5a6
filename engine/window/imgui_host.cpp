/*
 * Sets up a Dear ImGui context with its font texture, feeds it SDL events and paints its draw
 * lists through the SDL renderer. DrawFrame opens a frame, lets the registered drawers call the
 * widget methods, then closes the frame and paints it. The widget methods therefore work only
 * while the drawers run. ImGui's current context is global, so the entry points select this host's
 * own first. Sizes given to widgets are logical pixels, multiplied by scale_.
 */
#include "engine/window/imgui_host.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <string>

namespace engine {

ImGuiHost::ImGuiHost(SDL_Window* window, SDL_Renderer* renderer, const std::filesystem::path& fontPath)
    : window_(window), renderer_(renderer) {
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No settings file: window places are not kept between runs.
    io.IniFilename = nullptr;
    io.BackendRendererName = "minecastle_sdl_renderer";
    // Promises that VtxOffset is honoured, which RenderDrawData does. ImGui may then put more
    // vertices in one list than a 16-bit index can reach.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::StyleColorsDark();
    // Log lines may be Chinese: the CJK font with its common glyphs, else the built-in one.
    std::error_code ec;
    // The error_code overload reports a failed lookup as false instead of throwing, and the
    // built-in font is used.
    if (!fontPath.empty() && std::filesystem::exists(fontPath, ec)) {
        io.Fonts->AddFontFromFileTTF(fontPath.c_str(), 16.0f, nullptr,
                                     io.Fonts->GetGlyphRangesChineseSimplifiedCommon());
    }
    if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    fontTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (fontTexture_) {
        // The pitch is four bytes a pixel: an atlas 1024 wide has rows of 4096 bytes.
        SDL_UpdateTexture(fontTexture_, nullptr, pixels, 4 * w);
        SDL_SetTextureBlendMode(fontTexture_, SDL_BLENDMODE_BLEND);
    }
    io.Fonts->SetTexID(static_cast<ImTextureID>(fontTexture_));
    if (window_) ImGui_ImplSDL2_InitForSDLRenderer(window_);
}

// The SDL backend is shut down while its context still exists. The renderer is not destroyed here
// and must outlive the host, because destroying it would free the font texture first.
ImGuiHost::~ImGuiHost() {
    ImGui::SetCurrentContext(context_);
    if (window_) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

void ImGuiHost::ProcessEvent(const SDL_Event& e) {
    ImGui::SetCurrentContext(context_);
    if (window_) ImGui_ImplSDL2_ProcessEvent(&e);
}

bool ImGuiHost::WantsMouse() const {
    ImGui::SetCurrentContext(context_);
    return ImGui::GetIO().WantCaptureMouse;
}

void ImGuiHost::DrawFrame(int width, int height, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // With a window the backend supplies size and time, and the arguments go unused.
    if (window_) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        // ImGui needs a positive time step, so zero or less becomes a sixtieth of a second.
        io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    }
    ImGui::NewFrame();
    GuiHost::Get().Draw();
    ImGui::Render();
    RenderDrawData();
}

void ImGuiHost::RenderDrawData() {
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0) return;
    SDL_Rect oldClip;
    SDL_RenderGetClipRect(renderer_, &oldClip);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vtx = list->VtxBuffer.Data;
        const ImDrawIdx* idx = list->IdxBuffer.Data;
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            ImVec2 off = data->DisplayPos;
            // ClipRect holds two corners, not a size: with DisplayPos at 0, (10, 20, 110, 70)
            // becomes x 10, y 20, width 100, height 50.
            SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - off.x), static_cast<int>(cmd.ClipRect.y - off.y),
                          static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                          static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0) continue;
            SDL_RenderSetClipRect(renderer_, &clip);
            const ImDrawVert* v = vtx + cmd.VtxOffset;
            int stride = static_cast<int>(sizeof(ImDrawVert));
            // Indices count from VtxOffset, so the vertex pointer starts there and the count
            // shrinks: 70000 vertices at offset 65000 leave 5000.
            SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
                                  reinterpret_cast<const float*>(&v->pos), stride,
                                  reinterpret_cast<const SDL_Color*>(&v->col), stride,
                                  reinterpret_cast<const float*>(&v->uv), stride,
                                  list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), idx + cmd.IdxOffset,
                                  static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
        }
    }
    // SDL reports an empty rectangle when no clip was set; null then turns clipping off again.
    SDL_RenderSetClipRect(renderer_, oldClip.w > 0 ? &oldClip : nullptr);
}

// The rectangle applies only on first use, so later moves by the user stay. ImGui requires
// EndWindow even when this returns false.
bool ImGuiHost::BeginWindow(std::string_view title, Rect rect) {
    ImGui::SetNextWindowPos(ImVec2(rect.x * scale_, rect.y * scale_), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(rect.width * scale_, rect.height * scale_), ImGuiCond_FirstUseEver);
    return ImGui::Begin(std::string(title).c_str());
}
void ImGuiHost::EndWindow() {
    ImGui::End();
}
void ImGuiHost::Label(std::string_view text, Color color) {
    // The text goes through "%s" so that a percent sign in it is printed as it is.
    ImGui::TextColored(ImVec4(color.r, color.g, color.b, color.a), "%s", std::string(text).c_str());
}
bool ImGuiHost::Button(std::string_view label) {
    return ImGui::Button(std::string(label).c_str());
}
bool ImGuiHost::SizedButton(std::string_view label, float width, Color tint) {
    // White means no tint. Otherwise each colour part is dimmed, so (1, 0.5, 0) gives (0.6, 0.3,
    // 0); the push and pop must stay paired.
    bool tinted = !(tint == Color::white());
    if (tinted)
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(tint.r * 0.6f, tint.g * 0.6f, tint.b * 0.6f, tint.a));
    bool pressed = ImGui::Button(std::string(label).c_str(), ImVec2(width * scale_, 0));
    if (tinted) ImGui::PopStyleColor();
    return pressed;
}
bool ImGuiHost::Toggle(std::string_view label, bool value) {
    ImGui::Checkbox(std::string(label).c_str(), &value);
    return value;
}
void ImGuiHost::BeginScrollArea(std::string_view id, float height) {
    ImGui::BeginChild(std::string(id).c_str(), ImVec2(0, height * scale_), true);
}
void ImGuiHost::BeginScrollView(std::string_view id, float maxWidth, float height) {
    float avail = ImGui::GetContentRegionAvail().x;
    // Zero width means all that is left. A maxWidth of 300 at scale 2 asks for 600, but gets 500
    // if only 500 remain.
    float w = maxWidth > 0 ? std::min(maxWidth * scale_, avail) : 0;
    ImGui::BeginChild(std::string(id).c_str(), ImVec2(w, height * scale_), true);
}
void ImGuiHost::EndScrollArea() {
    ImGui::EndChild();
}
void ImGuiHost::SameLine() {
    ImGui::SameLine();
}
void ImGuiHost::Separator() {
    ImGui::Separator();
}
void ImGuiHost::Space(float pixels) {
    // Zero spacing on both sides makes the gap exactly the scaled width and keeps the next widget
    // on this line.
    ImGui::SameLine(0, 0);
    ImGui::Dummy(ImVec2(pixels * scale_, 1));
    ImGui::SameLine(0, 0);
}
Rect ImGuiHost::LastItemRect() const {
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    // Undoes the scaling; SetScale keeps scale_ above zero, so the division holds.
    return {min.x / scale_, min.y / scale_, (max.x - min.x) / scale_, (max.y - min.y) / scale_};
}

}  // namespace engine
