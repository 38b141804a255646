/*
 * Checks that renderer names survive the trip through the parser, and that a driver's own name for
 * its renderer tells OpenGL drawn by the processor from OpenGL drawn by a graphics card.
 */
#include "app/renderer_choice.h"

#include <gtest/gtest.h>

namespace hoplark {
namespace {

TEST(RendererChoice, NamesReadInAnyCaseAndWriteBack) {
  for (const Renderer r : {Renderer::Auto, Renderer::Gpu, Renderer::Software}) {
    EXPECT_EQ(parseRenderer(rendererName(r)), r);
  }
  EXPECT_EQ(parseRenderer("SoftWare"), Renderer::Software);
  EXPECT_EQ(parseRenderer("opengl"), std::nullopt);
  EXPECT_EQ(parseRenderer(""), std::nullopt);
}

// A mention of LLVM settles nothing: the AMD name holds LLVM 15.0.6 just as llvmpipe's does, yet
// counts as hardware. An empty name counts as hardware too.
TEST(RendererChoice, OpenGlDrawnByTheProcessorIsToldByItsName) {
  const struct {
    const char* glRenderer;
    bool processor;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drawnByProcessor(c.glRenderer), c.processor) << c.glRenderer;
}

}  // namespace
}  // namespace hoplark
