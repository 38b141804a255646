/*
 * Turns the screen into an RGB picture or text, writes either to a file, and reads PNG files back.
 * Both writers take the same path: open a FileReplacement, write into it, and let finish() commit
 * or abandon it. In memory a pixel is one 0xRRGGBB number, so the PNG functions repack it to and
 * from the separate bytes libpng works on.
 */
#include "app/picture_files.h"

#include <png.h>

#include <cstdio>
#include <string>

#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace hoplark {

Image shownPicture(const Screen& screen) {
  Image image{Screen::kWidth, Screen::kHeight, {}};
  image.rgb.resize(Screen::kWidth * Screen::kHeight);
  // The span has a fixed length, so the vector must already hold exactly that many pixels; hence
  // the resize above.
  screen.renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(image.rgb));
  return image;
}

namespace {

// False, with the reason given to the caller that asked for it.
bool failed(std::string* failure, const std::string& reason) {
  if (failure) *failure = reason;
  return false;
}

// Commits the file written; false with the reason when it, or the writing before, failed.
bool finish(FileReplacement& output, bool written, std::string* failure) {
  if (!written) {
    output.abandon();
    return failed(failure, "the file could not be written in full");
  }
  // A failed commit falls through to failed(), which stores the reason and yields false.
  return output.commit() || failed(failure, output.failure());
}

}  // namespace

// 8-bit RGB, replacing the file whole: a failure leaves what stood there as it was.
bool writePng(const std::filesystem::path& path, const Image& image, std::string* failure) {
  // libpng goes by the width and height it is told, not by the vector's length, so a mismatch
  // would make it read past the end of the bytes. The product is taken as size_t to keep it from
  // overflowing int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height) {
    return failed(failure, "not a picture");
  }
  std::vector<png_byte> bytes;
  bytes.reserve(image.rgb.size() * 3);
  for (std::uint32_t c : image.rgb) {
    // Each cast keeps the low eight bits: 0x112233 gives 0x11, 0x22, 0x33, and anything above the
    // red byte is dropped.
    bytes.push_back(static_cast<png_byte>(c >> 16));
    bytes.push_back(static_cast<png_byte>(c >> 8));
    bytes.push_back(static_cast<png_byte>(c));
  }
  FileReplacement output;
  if (!output.open(path)) return failed(failure, output.failure());
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // The zero row stride tells libpng that the rows follow each other without padding, as they were
  // packed above.
  const bool written =
      png_image_write_to_stdio(&png, output.file(), 0, bytes.data(), 0, nullptr) != 0;
  png_image_free(&png);
  return finish(output, written, failure);
}

// Any PNG libpng reads, converted to 8-bit RGB; an alpha channel is dropped. Pictures of more
// than 2^26 pixels are refused rather than allocated.
std::optional<Image> readPng(const std::filesystem::path& path) {
  constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 26;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  std::FILE* file = openFile(path, "rb");
  if (!file) return std::nullopt;
  // Closes the file on every return below. It is set up after the null check because fclose must
  // not be given a null pointer.
  const struct Closer {
    std::FILE* file;
    ~Closer() { std::fclose(file); }
  } closer{file};
  // The header alone gives the size, so the limit is tested before any pixel memory is taken. Both
  // sides are 32-bit numbers, so their 64-bit product cannot overflow; at the limit the buffer
  // below takes 256 MiB.
  if (png_image_begin_read_from_stdio(&png, file) == 0 ||
      std::uint64_t{png.width} * png.height > kMostPixels) {
    png_image_free(&png);
    return std::nullopt;
  }
  // Must be set after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it. Taking the alpha and skipping it below keeps the stored
  // colours; asking for plain RGB would blend transparent pixels with a background.
  png.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  png_image_free(&png);
  image.rgb.reserve(bytes.size() / 4);
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    image.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                        bytes[i + 2]);
  }
  return image;
}

bool writeScreenshot(const Screen& screen, const std::filesystem::path& path,
                     std::string* failure) {
  return writePng(path, shownPicture(screen), failure);
}

bool writeTextDump(const Screen& screen, const std::filesystem::path& path, std::string* failure) {
  FileReplacement output;
  if (!output.open(path)) return failed(failure, output.failure());
  const std::string text = screen.textDump();
  // An empty dump counts as written, since zero bytes were asked for and zero were written.
  return finish(output, std::fwrite(text.data(), 1, text.size(), output.file()) == text.size(),
                failure);
}

}  // namespace hoplark
