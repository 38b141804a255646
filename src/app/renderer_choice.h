#pragma once
// How the window's picture reaches the screen: by the graphics card (scaled in two passes of
// textures), or by the processor straight into the window's surface, one pass and only the rows
// that changed. Auto takes the processor wherever OpenGL itself would be drawn by the processor
// (Mesa's llvmpipe, softpipe or swrast; a renderer without acceleration): there the card's path
// costs many times more for the same picture.

#include <optional>
#include <string_view>

namespace hoplark {

enum class Renderer { Auto, Gpu, Software };

// "auto", "gpu" or "software", in any case.
std::optional<Renderer> parseRenderer(std::string_view text);
std::string_view rendererName(Renderer renderer);
inline constexpr std::string_view kRendererRule = "auto, gpu or software";

// Whether an OpenGL renderer of this name (GL_RENDERER) draws with the processor.
bool drawnByProcessor(std::string_view glRenderer);

}  // namespace hoplark
