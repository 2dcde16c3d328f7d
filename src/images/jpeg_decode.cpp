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
  bool warned;
};

void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  (*info->err->format_message)(info, errors->message);
  longjmp(errors->jump, 1);
}

// Warnings (data that ends early, corrupt segments) make the load fail: the
// decoder would fill the rest of the image with grey.
void EmitMessage(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (level < 0 && !errors->warned) {
    errors->warned = true;
    (*info->err->format_message)(info, errors->message);
  }
}

struct JpegShape {
  JDIMENSION width = 0, height = 0;
  int components = 0;
};

bool ReadHeader(jpeg_decompress_struct* info, JpegErrors* errors, JpegShape* shape) {
  if (setjmp(errors->jump)) return false;
  int status;
  do {
    status = jpeg_read_header(info, TRUE);
  } while (status == JPEG_HEADER_TABLES_ONLY);
  if (status != JPEG_HEADER_OK) return false;
  if (info->jpeg_color_space == JCS_GRAYSCALE) info->out_color_space = JCS_GRAYSCALE;
  else if (info->num_components == 4) info->out_color_space = info->jpeg_color_space == JCS_YCCK ? JCS_CMYK : info->jpeg_color_space;
  else info->out_color_space = JCS_RGB;
  jpeg_calc_output_dimensions(info);
  shape->width = info->output_width;
  shape->height = info->output_height;
  shape->components = info->output_components;
  return true;
}

bool ReadScanlines(jpeg_decompress_struct* info, JpegErrors* errors, uint8_t* row, uint32_t* pixels) {
  if (setjmp(errors->jump)) return false;
  jpeg_start_decompress(info);
  const JDIMENSION width = info->output_width;
  const int components = info->output_components;
  while (info->output_scanline < info->output_height) {
    uint32_t* out = pixels + size_t(info->output_scanline) * width;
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
  return !errors->warned;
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
  bool ok = ReadHeader(&info, &errors, &shape);
  if (ok && (shape.components != 1 && shape.components != 3 && shape.components != 4)) {
    std::snprintf(errors.message, sizeof errors.message, "unsupported component count %d", shape.components);
    ok = false;
  }
  if (ok && !Image_SizeAllowed(shape.width, shape.height)) {
    std::snprintf(errors.message, sizeof errors.message, "declared size %ux%u is too large", unsigned(shape.width),
                  unsigned(shape.height));
    ok = false;
  }
  if (ok) {
    std::vector<uint8_t> row(size_t(shape.width) * size_t(shape.components));
    out->pixels.assign(size_t(shape.width) * shape.height, 0);
    ok = ReadScanlines(&info, &errors, row.data(), out->pixels.data());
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
