// JPEG through libjpeg-turbo. Its fatal errors jump back here (our own
// error_exit) instead of ending the process; the jump lands in a function
// that holds no C++ object.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <vector>

#include "images/image_decode.h"

namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  longjmp(errors->jump, 1);
}

// A warning (data that ends early, a corrupt segment) ends the load at once:
// the decoder would go on to fill the rest of the image with grey, however
// large the image declares itself.
void EmitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  longjmp(errors->jump, 1);
}

struct JpegShape {
  JDIMENSION width = 0, height = 0;
  int components = 0;
  uint64_t scanBlocks = 0;     // 8x8 blocks the first scan codes
  uint64_t scanDataBytes = 0;  // bytes from the first scan's data to the end
  bool scanBlocksCostABit = false;
};

// With Huffman coding every block of a sequential scan, or of a first DC
// scan, takes at least one bit. (Arithmetic coding and progressive AC scans
// can take less; for them the data ending early is what stops the load.)
bool BlocksCostABit(const jpeg_decompress_struct& info) {
  return !info.arith_code && (!info.progressive_mode || info.Ss == 0);
}

bool ReadJpegHeader(jpeg_decompress_struct* info, JpegErrors* errors, JpegShape* shape) {
  if (setjmp(errors->jump)) return false;
  int status;
  do {
    status = jpeg_read_header(info, TRUE);
  } while (status == JPEG_HEADER_TABLES_ONLY);
  if (status != JPEG_HEADER_OK) return false;
  if (info->jpeg_color_space == JCS_GRAYSCALE) info->out_color_space = JCS_GRAYSCALE;
  else if (info->num_components == 4)
    info->out_color_space = info->jpeg_color_space == JCS_YCCK ? JCS_CMYK : info->jpeg_color_space;
  else info->out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(info);
  shape->width = info->output_width;
  shape->height = info->output_height;
  shape->components = info->output_components;
  // The header has been read up to the first scan's data.
  for (int i = 0; i < info->comps_in_scan; ++i)
    shape->scanBlocks += uint64_t(info->cur_comp_info[i]->width_in_blocks) * info->cur_comp_info[i]->height_in_blocks;
  shape->scanDataBytes = info->src->bytes_in_buffer;
  shape->scanBlocksCostABit = BlocksCostABit(*info);
  return true;
}

// The pixel rows grow as the scanlines come, so data that ends early never
// has the whole declared image filled first.
bool ReadScanlines(jpeg_decompress_struct* info, JpegErrors* errors, uint8_t* row, PixelBuffer* pixels) {
  if (setjmp(errors->jump)) return false;
  jpeg_start_decompress(info);
  const JDIMENSION width = info->output_width;
  const int components = info->output_components;
  while (info->output_scanline < info->output_height) {
    pixels->resize(size_t(info->output_scanline + 1) * width);
    uint32_t* out = pixels->data() + size_t(info->output_scanline) * width;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(info, rows, 1) != 1) return false;
    for (JDIMENSION x = 0; x < width; ++x) {
      const uint8_t* p = row + size_t(x) * components;
      switch (components) {
        case 1: out[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[0]) << 8 | p[0]; break;
        case 3: out[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; break;
        default: out[x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; break;
      }
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

}  // namespace

bool JPEG_Load(const uint8_t* bytes, size_t length, DecodedImage* out, std::string* error) {
  *out = DecodedImage{};
  // The memory source refuses empty data through error_exit, before any
  // jump target is set: refuse it here.
  if (bytes == nullptr || length == 0) {
    if (error != nullptr) *error = "empty JPEG data";
    return false;
  }
  jpeg_decompress_struct info;
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = ErrorExit;
  errors.manager.emit_message = EmitMessage;
  jpeg_create_decompress(&info);
  // The library's memory source ends the data with an end marker instead of
  // waiting for bytes that cannot come.
  jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
  JpegShape shape;
  bool ok = ReadJpegHeader(&info, &errors, &shape);
  if (ok && (shape.components != 1 && shape.components != 3 && shape.components != 4)) {
    std::snprintf(errors.message, sizeof errors.message, "unsupported component count %d", shape.components);
    ok = false;
  }
  if (ok && !Image_SizeAllowed(shape.width, shape.height)) {
    std::snprintf(errors.message, sizeof errors.message, "declared size %ux%u is too large", unsigned(shape.width),
                  unsigned(shape.height));
    ok = false;
  }
  if (ok && shape.scanBlocksCostABit && shape.scanBlocks > shape.scanDataBytes * 8) {
    std::snprintf(errors.message, sizeof errors.message,
                  "declared size %ux%u needs %llu blocks in its first scan, but %llu bytes of data follow it",
                  unsigned(shape.width), unsigned(shape.height), static_cast<unsigned long long>(shape.scanBlocks),
                  static_cast<unsigned long long>(shape.scanDataBytes));
    ok = false;
  }
  if (ok) {
    std::vector<uint8_t> row(size_t(shape.width) * size_t(shape.components));
    out->pixels.reserve(size_t(shape.width) * shape.height);
    ok = ReadScanlines(&info, &errors, row.data(), &out->pixels);
    out->width = int32_t(shape.width);
    out->height = int32_t(shape.height);
  }
  jpeg_destroy_decompress(&info);
  if (!ok) {
    *out = DecodedImage{};
    if (error != nullptr) *error = std::string("JPEG: ") + (errors.message[0] ? errors.message : "not a JPEG image");
  }
  return ok;
}
