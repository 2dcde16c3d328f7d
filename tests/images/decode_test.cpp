// The decoders against pixels known from how each fixture was made: PNG
// files written by Python with zlib and struct alone, JPEG and GIF files
// written by the libraries' encoders, BMP and "RAW " images written here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <zlib.h>

#include "bombs.h"
#include "encoders.h"
#include "images/image_decode.h"
#include "support/python.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(PngDecode, EveryColourTypeDepthFilterAndInterlaceMatchesPython) {
  char dir[] = "/tmp/vesk_png_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string listing =
      testing_support::RunPythonProgram("import sys; sys.argv = ['x', '" + std::string(dir) + "']\n" + [] {
        std::ifstream in(std::string(VESK_TESTS_DIR) + "/images/png_fixtures.py");
        return std::string(std::istreambuf_iterator<char>(in), {});
      }());
  std::istringstream lines(listing);
  std::string line;
  int fixtures = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name, path;
    int width = 0, height = 0;
    fields >> name >> width >> height >> path;
    PixelBuffer expected;
    std::string word;
    while (fields >> word) expected.push_back(uint32_t(std::stoul(word, nullptr, 16)));
    const std::vector<uint8_t> bytes = ReadFile(path);
    // The buffer already holds other pixels of the size: any pixel the
    // decoder leaves unwritten shows.
    DecodedImage image;
    image.pixels.assign(size_t(width) * size_t(height), 0xA5A5A5A5u);
    std::string error;
    ASSERT_TRUE(PNG_Load(bytes.data(), bytes.size(), &image, 1, &error)) << name << ": " << error;
    EXPECT_EQ(image.width, width) << name;
    EXPECT_EQ(image.height, height) << name;
    EXPECT_EQ(image.pixels, expected) << name;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(PNG_GetSize(bytes.data(), bytes.size(), &w, &h));
    EXPECT_EQ(w, width);
    std::remove(path.c_str());
    ++fixtures;
  }
  rmdir(dir);
  EXPECT_EQ(fixtures, 11) << listing;
}

TEST(PngDecode, TextureScaleHalvesWhileTheScaleAndBothSidesAllow) {
  struct Case {
    int width, height, scale, expectW, expectH;
  } cases[] = {{640, 480, 4, 160, 120}, {640, 480, 2, 320, 240}, {640, 480, 1, 640, 480}, {1, 1, 2, 1, 1}};
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba(size_t(c.width) * c.height * 4, 0x80);
    std::vector<uint8_t> png;
    ASSERT_TRUE(PNG_Encode(rgba.data(), c.width, c.height, &png));
    DecodedImage image;
    ASSERT_TRUE(PNG_Load(png.data(), png.size(), &image, c.scale));
    EXPECT_EQ(image.width, c.expectW);
    EXPECT_EQ(image.height, c.expectH);
    int32_t w = 0, h = 0;
    ASSERT_TRUE(PNG_GetSize(png.data(), png.size(), &w, &h, c.scale));
    EXPECT_EQ(w, c.width / c.scale);
  }
}

TEST(PngDecode, HalveBoxAveragesEachTwoByTwoBlockRoundingDown) {
  const uint32_t source[4] = {0x00000000u, 0x04080C10u, 0x01020304u, 0xFFFFFFFFu};
  uint32_t out = 0;
  Image_HalveBox(1, 1, &out, 2, 2, source);
  EXPECT_EQ(out, 0x41424344u);  // alpha (0 + 4 + 1 + 255) / 4 = 65, and so on
}

TEST(PngEncode, WhatIsWrittenReadsBackAsTheSamePixels) {
  const uint8_t rgba[8] = {0x11, 0x22, 0x33, 0x80, 0xFF, 0x00, 0x7F, 0xFF};
  std::vector<uint8_t> png;
  ASSERT_TRUE(PNG_Encode(rgba, 2, 1, &png));
  DecodedImage image;
  ASSERT_TRUE(PNG_Load(png.data(), png.size(), &image));
  EXPECT_EQ(image.pixels, (PixelBuffer{0x80112233u, 0xFFFF007Fu}));
}

// The image data's integrity is the chunks' CRC-32 (zlib's here): data
// changed under a CRC left as it was is refused, while the deflate stream's
// Adler-32, which the CRC covers too, is not checked again.
TEST(PngDecode, TheImageDataIsCheckedByItsChunksCrc) {
  std::vector<uint8_t> rgba(16 * 4 * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 37);
  std::vector<uint8_t> png;
  ASSERT_TRUE(PNG_Encode(rgba.data(), 16, 4, &png));
  DecodedImage good;
  ASSERT_TRUE(PNG_Load(png.data(), png.size(), &good));
  // The IDAT chunk: length, tag, data, CRC.
  size_t at = 8;
  while (at + 8 <= png.size() && std::memcmp(&png[at + 4], "IDAT", 4) != 0)
    at += 12 + (size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3]);
  ASSERT_LT(at + 8, png.size());
  const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
  auto withAdlerChanged = [&](bool fixCrc) {
    std::vector<uint8_t> v = png;
    v[at + 8 + length - 1] ^= 0x01;  // the stream's last byte: the Adler-32's lowest
    if (fixCrc) {
      const uLong crc = crc32(0, v.data() + at + 4, uInt(length + 4));
      for (int i = 0; i < 4; ++i) v[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    }
    return v;
  };
  DecodedImage image;
  std::string error;
  const std::vector<uint8_t> crcBroken = withAdlerChanged(false);
  EXPECT_FALSE(PNG_Load(crcBroken.data(), crcBroken.size(), &image, 1, &error));
  EXPECT_FALSE(error.empty());
  const std::vector<uint8_t> crcMade = withAdlerChanged(true);
  ASSERT_TRUE(PNG_Load(crcMade.data(), crcMade.size(), &image));
  EXPECT_EQ(image.pixels, good.pixels);
}

// Empty data is refused with a message (the library's memory source would
// jump out before any jump target is set).
TEST(JpegDecode, EmptyDataIsRefused) {
  DecodedImage image;
  std::string error;
  const uint8_t byte = 0xFF;
  EXPECT_FALSE(JPEG_Load(&byte, 0, &image, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(JPEG_Load(nullptr, 0, &image, &error));
}

TEST(JpegDecode, GreyAndColourBlocksComeBackWithinTolerance) {
  // A grey pixel of 0x80 becomes the word 0xFF808080.
  const std::vector<uint8_t> grey(16 * 8, 0x80);
  const std::vector<uint8_t> greyFile = fixtures::Jpeg(16, 8, 1, grey);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(JPEG_Load(greyFile.data(), greyFile.size(), &image, &error)) << error;
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 8);
  for (uint32_t p : image.pixels) EXPECT_EQ(p, 0xFF808080u);

  // Four 8 x 8 blocks of flat colour: each decodes close to its colour.
  const uint8_t colours[4][3] = {{200, 30, 40}, {20, 180, 60}, {30, 40, 220}, {250, 250, 10}};
  std::vector<uint8_t> rgb(16 * 16 * 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) std::memcpy(&rgb[(size_t(y) * 16 + x) * 3], colours[(y / 8) * 2 + x / 8], 3);
  const std::vector<uint8_t> file = fixtures::Jpeg(16, 16, 3, rgb);
  ASSERT_TRUE(JPEG_Load(file.data(), file.size(), &image, &error)) << error;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const uint32_t p = image.pixels[size_t(y) * 16 + x];
      const uint8_t* c = colours[(y / 8) * 2 + x / 8];
      EXPECT_EQ(p >> 24, 0xFFu);
      EXPECT_NEAR(int((p >> 16) & 0xFF), c[0], 6) << x << "," << y;
      EXPECT_NEAR(int((p >> 8) & 0xFF), c[1], 6) << x << "," << y;
      EXPECT_NEAR(int(p & 0xFF), c[2], 6) << x << "," << y;
    }
  }
}

TEST(GifDecode, TheTransparentIndexHasAlphaZeroWhereTheRasterHoldsIt) {
  fixtures::GifSpec spec;
  for (int i = 0; i < 8; ++i) spec.globalColours.push_back(GifColorType{uint8_t(i * 30), uint8_t(255 - i), uint8_t(i)});
  spec.indices = {0, 5, 2, 3, 5, 5, 6, 7, 1, 0, 5, 4};
  spec.transparentIndex = 5;
  const std::vector<uint8_t> file = fixtures::Gif(spec);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(GIF_Load(file.data(), file.size(), &image, &error)) << error;
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 3);
  for (size_t i = 0; i < spec.indices.size(); ++i) {
    const GifColorType& c = spec.globalColours[spec.indices[i]];
    const uint32_t expected =
        spec.indices[i] == 5 ? 0u : (0xFF000000u | uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue);
    EXPECT_EQ(image.pixels[i], expected) << i;
  }
}

TEST(GifDecode, AFrameSmallerThanTheScreenIsPlacedOnItAndALocalMapServes) {
  fixtures::GifSpec spec;
  spec.screenWidth = 4, spec.screenHeight = 4;
  spec.left = 1, spec.top = 2, spec.width = 2, spec.height = 1;
  spec.localColours = {{10, 20, 30}, {40, 50, 60}};
  spec.indices = {1, 0};
  const std::vector<uint8_t> file = fixtures::Gif(spec);
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(GIF_Load(file.data(), file.size(), &image, &error)) << error;
  ASSERT_EQ(image.pixels.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    const uint32_t expected = i == 9 ? 0xFF28323Cu : i == 10 ? 0xFF0A141Eu : 0u;
    EXPECT_EQ(image.pixels[size_t(i)], expected) << i;
  }
}

TEST(BmpDecode, PaletteTrueColourAndTopDownFiles) {
  DecodedImage image;
  std::string error;
  // 24 bits, bottom-up: the file's first row is the image's last. Width 3
  // makes rows of 9 bytes padded to 12.
  const auto bmp24 = fixtures::Bmp(3, 2, 24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
  ASSERT_TRUE(BMP_Load(bmp24.data(), bmp24.size(), &image, &error)) << error;
  EXPECT_EQ(image.pixels, (PixelBuffer{0xFF0C0B0Au, 0xFF0F0E0Du, 0xFF121110u, 0xFF030201u, 0xFF060504u, 0xFF090807u}));
  // 4-bit palette, top-down.
  const auto bmp4 = fixtures::Bmp(3, 1, 4, {{0x01, 0x20}}, {0x00112233u, 0x00445566u, 0x00778899u}, true);
  ASSERT_TRUE(BMP_Load(bmp4.data(), bmp4.size(), &image, &error)) << error;
  EXPECT_EQ(image.pixels, (PixelBuffer{0xFF112233u, 0xFF445566u, 0xFF778899u}));
  // 32 bits with a zero fourth byte are opaque.
  const auto bmp32 = fixtures::Bmp(1, 1, 32, {{1, 2, 3, 0}});
  ASSERT_TRUE(BMP_Load(bmp32.data(), bmp32.size(), &image, &error)) << error;
  EXPECT_EQ(image.pixels, (PixelBuffer{0xFF030201u}));
}

std::vector<uint8_t> RawImage(uint32_t w, uint32_t h, uint32_t kind, std::vector<uint8_t> pixels) {
  std::vector<uint8_t> v = {'R', 'A', 'W', ' '};
  for (uint32_t x : {w, h, kind})
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
  v.insert(v.end(), pixels.begin(), pixels.end());
  return v;
}

TEST(RawDecode, ThirtyTwoAndSixteenBitPixels) {
  DecodedImage image;
  const auto raw32 = RawImage(1, 1, 0, {0x10, 0x20, 0x30, 0x40});
  ASSERT_TRUE(Image_Decode(raw32.data(), raw32.size(), &image));
  EXPECT_EQ(image.pixels, (PixelBuffer{0x40102030u}));
  // Fields from the top read 1, 2, 3, 4: blue 1, green 2, red 3, alpha 4.
  const auto raw16 = RawImage(1, 1, 1, {0x34, 0x12});
  ASSERT_TRUE(Image_Decode(raw16.data(), raw16.size(), &image));
  EXPECT_EQ(image.pixels, (PixelBuffer{0x44332211u}));
}

// Bad input: every one is refused with a message, nothing else happens.
std::vector<uint8_t> Truncated(std::vector<uint8_t> v, size_t keep) {
  v.resize(std::min(keep, v.size()));
  return v;
}

std::vector<uint8_t> Corrupt(std::vector<uint8_t> v, size_t from) {
  for (size_t i = from; i < v.size(); i += 3) v[i] ^= 0x5A;
  return v;
}

std::vector<uint8_t> HugePng() {
  std::vector<uint8_t> rgba(4, 0);
  std::vector<uint8_t> png;
  PNG_Encode(rgba.data(), 1, 1, &png);
  // IHDR width and height at 16..23: 100000 x 100000, CRC made right again.
  for (int i = 0; i < 2; ++i) {
    png[16 + 4 * i] = 0x00, png[17 + 4 * i] = 0x01, png[18 + 4 * i] = 0x86, png[19 + 4 * i] = 0xA0;
  }
  uLong crc = crc32(0, png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) png[29 + i] = uint8_t(crc >> (24 - 8 * i));
  return png;
}

TEST(ImageDecode, BadInputOfEveryFormatIsRefusedWithAMessage) {
  std::vector<uint8_t> png;
  const std::vector<uint8_t> rgba(64 * 64 * 4, 0x33);
  PNG_Encode(rgba.data(), 64, 64, &png);
  const std::vector<uint8_t> jpeg = fixtures::Jpeg(32, 32, 1, std::vector<uint8_t>(32 * 32, 0x40));
  fixtures::GifSpec gif;
  gif.globalColours = {{1, 2, 3}, {4, 5, 6}};
  gif.indices.assign(12, 1);
  const std::vector<uint8_t> gifFile = fixtures::Gif(gif);
  fixtures::GifSpec noPalette = gif;
  noPalette.globalColours.clear();
  const auto bmp = fixtures::Bmp(4, 4, 24, {{}, {}, {}, {}});
  std::vector<uint8_t> hugeBmp = bmp;
  fixtures::PutU32(hugeBmp, 18, 100000);
  std::vector<uint8_t> hugeGif = gifFile;
  hugeGif[6] = 0xFF, hugeGif[7] = 0xFF, hugeGif[8] = 0xFF, hugeGif[9] = 0xFF;
  std::vector<uint8_t> hugeJpeg = jpeg;
  for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i) {
    if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {  // SOF0: height and width at +5
      hugeJpeg[i + 5] = 0xFF, hugeJpeg[i + 6] = 0xF0, hugeJpeg[i + 7] = 0xFF, hugeJpeg[i + 8] = 0xF0;
      break;
    }
  }

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"png truncated", Truncated(png, png.size() / 2)},
      {"png truncated in the header", Truncated(png, 20)},
      {"png corrupt", Corrupt(png, 40)},
      {"png huge", HugePng()},
      {"jpeg truncated", Truncated(jpeg, jpeg.size() / 2)},
      {"jpeg corrupt", Corrupt(jpeg, 2)},
      {"jpeg huge", hugeJpeg},
      {"gif truncated", Truncated(gifFile, gifFile.size() - 6)},
      {"gif corrupt", Corrupt(gifFile, 6)},
      {"gif without a palette", fixtures::Gif(noPalette)},
      {"gif huge", hugeGif},
      {"bmp truncated", Truncated(bmp, bmp.size() - 1)},
      {"bmp huge", hugeBmp},
      {"raw larger than its data", Truncated(RawImage(64, 64, 0, std::vector<uint8_t>(64 * 64 * 4)), 1000)},
      {"raw huge", RawImage(0x7FFFFFFF, 2, 0, {})},
      {"raw of an unknown kind", RawImage(1, 1, 7, {0, 0, 0, 0})},
      {"not an image", {'h', 'e', 'l', 'l', 'o'}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(Image_Decode(c.bytes.data(), c.bytes.size(), &image, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(image.pixels.empty()) << c.what;
  }
}

// Image bombs: files whose data cannot hold what they declare are refused
// before any pixel memory is taken, each with a message saying why.
TEST(ImageBombs, TinyFilesDeclaringHugeImagesAreRefusedBeforeTheirPixelsAreMade) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* because;
  } cases[] = {
      {"a 1 x 1 PNG declaring 8192 x 8192", bombs::Png(), "compressed bytes can hold"},
      {"a 35-byte GIF with a screen of 8192 x 8192", bombs::GifScreen(), "screen of 8192x8192"},
      {"a GIF frame declaring 8192 x 8192", bombs::GifFrame(), "frame of 8192x8192"},
      {"a 64 x 64 JPEG declaring 8192 x 8192", bombs::Jpeg(), "blocks in its first scan"},
  };
  for (const Case& c : cases) {
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(Image_Decode(c.bytes.data(), c.bytes.size(), &image, &error)) << c.what;
    EXPECT_NE(error.find(c.because), std::string::npos) << c.what << ": " << error;
    EXPECT_TRUE(image.pixels.empty()) << c.what;
  }
  EXPECT_EQ(bombs::GifScreen().size(), 35u);
}

// The bounds are what the formats can really do: images compressed as well
// as their encoders can compress them still decode.
TEST(ImageBombs, ImagesAsCompressedAsTheirEncodersMakeThemStillDecode) {
  std::vector<uint8_t> png;
  ASSERT_TRUE(PNG_Encode(std::vector<uint8_t>(size_t(2048) * 2048 * 4, 0).data(), 2048, 2048, &png));
  EXPECT_LT(png.size(), size_t(2048) * 2048 * 4 / 900);  // near deflate's best
  fixtures::GifSpec flat;
  flat.screenWidth = flat.screenHeight = flat.width = flat.height = 1024;
  flat.globalColours = {{1, 2, 3}, {4, 5, 6}};
  flat.indices.assign(size_t(1024) * 1024, 1);
  const std::vector<uint8_t> jpeg = fixtures::Jpeg(1024, 1024, 1, std::vector<uint8_t>(size_t(1024) * 1024, 0x40));
  for (const std::vector<uint8_t>& file : {png, fixtures::Gif(flat), jpeg}) {
    DecodedImage image;
    std::string error;
    EXPECT_TRUE(Image_Decode(file.data(), file.size(), &image, &error)) << error;
    EXPECT_GE(image.width, 1024);
  }
}

// Only the first frame of a GIF is read: the frames after it are never
// decoded, so a broken one there does not fail the load (and forty large
// ones cost nothing).
TEST(GifDecode, OnlyTheFirstFrameIsRead) {
  fixtures::GifSpec spec;
  spec.globalColours = {{10, 20, 30}, {40, 50, 60}};
  spec.indices.assign(12, 1);
  std::vector<uint8_t> file = fixtures::Gif(spec);
  file.pop_back();  // the trailer
  const uint8_t broken[] = {0x2C, 0, 0, 0, 0, 0x00, 0x10, 0x00, 0x10, 0, 2, 3, 0xFF, 0xFF, 0xFF};
  file.insert(file.end(), std::begin(broken), std::end(broken));
  DecodedImage image;
  std::string error;
  ASSERT_TRUE(GIF_Load(file.data(), file.size(), &image, &error)) << error;
  EXPECT_EQ(image.pixels, PixelBuffer(12, 0xFF28323Cu));
}

}  // namespace
