/*
 * Converts between the renderer setting and its word, and recognises by name the OpenGL renderers
 * that draw with the processor.
 */
#include "app/renderer_choice.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/ascii_case.h"

namespace hoplark {

std::optional<Renderer> parseRenderer(std::string_view text) {
  const std::string word = lowerCase(text);
  if (word == "auto") return Renderer::Auto;
  if (word == "gpu") return Renderer::Gpu;
  if (word == "software") return Renderer::Software;
  return std::nullopt;
}

std::string_view rendererName(Renderer renderer) {
  switch (renderer) {
    case Renderer::Gpu:
      return "gpu";
    case Renderer::Software:
      return "software";
    case Renderer::Auto:
      break;
  }
  return "auto";
}

bool drawnByProcessor(std::string_view glRenderer) {
  // These parts must stay in lower case, as they are sought in the lower-cased name.
  constexpr std::array<std::string_view, 5> kProcessorDrawn = {
      "llvmpipe", "softpipe", "swrast", "software rasterizer", "software renderer"};
  const std::string name = lowerCase(glRenderer);
  // A part anywhere in the name is enough: "Mesa llvmpipe (LLVM)" matches, while an empty name
  // matches none.
  return std::any_of(kProcessorDrawn.begin(), kProcessorDrawn.end(),
                     [&](std::string_view part) { return name.find(part) != std::string::npos; });
}

}  // namespace hoplark
