/*
 * Checks Image::Decode on a picture from the test assets and on input it must refuse. Success
 * shows in the size and pixel count; a refusal shows as an image of width 0 together with a text
 * in the error argument. The bad inputs are built in memory, partly by damaging the good picture
 * and partly from a bare PNG header.
 */
#include "engine/core/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes ShippedPicture() {
  std::ifstream in(std::string(LEAFGAME_TEST_ASSETS) + "/images/level1_area1.png", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first bytes of a PNG whose header claims width x height pixels.
Bytes PngHeader(uint32_t width, uint32_t height) {
  // The eight signature bytes, then a chunk length of 13 and the chunk type IHDR.
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores numbers with the highest byte first, so 4096 becomes 0, 0, 16, 0.
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(v >> shift));
  // Five bytes end the header data, with bit depth 8 and colour type 6; the last four fill the
  // place of the checksum.
  for (unsigned char c : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(c);
  return b;
}

TEST(ImageTest, ALevelPictureDecodesUpright) {
  const Bytes png = ShippedPicture();
  std::string error;
  const Image image = Image::Decode("level1_area1", png.data(), png.size(), error);
  EXPECT_EQ(image.Width(), 27);
  EXPECT_EQ(image.Height(), 40);
  EXPECT_EQ(image.Pixels().size(), 27u * 40u);
}

TEST(ImageTest, AnythingButASmallPngIsRefusedWithAReason) {
  Bytes corrupt = ShippedPicture();
  // Past the header: the compressed pixel data is garbage now.
  for (size_t i = 60; i < corrupt.size() - 12; ++i) corrupt[i] = static_cast<unsigned char>(i * 7);
  const struct {
    const char* name;
    Bytes bytes;
    std::string reason;
  } cases[] = {
      {"empty", {}, "not a PNG file"},
      {"a 16-bit PNM", {'P', '6', '\n', '1', ' ', '1', '\n', '6', '5', '5', '3', '5', '\n', 0xFF, 0xFF}, "not a PNG file"},
      {"a PNG 4096 pixels a side", PngHeader(4096, 4096), "image size 4096x4096 is outside 1x1..256x256"},
      {"a PNG one pixel too wide", PngHeader(257, 1), "image size 257x1 is outside 1x1..256x256"},
      {"corrupt pixel data", corrupt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const Image image = Image::Decode("x", c.bytes.data(), c.bytes.size(), error);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_FALSE(error.empty());
    // An empty reason means the wording is left open: the decode must still fail with some
    // message.
    if (!c.reason.empty()) {
      EXPECT_EQ(error, c.reason);
    }
  }
}

}  // namespace
}  // namespace engine
