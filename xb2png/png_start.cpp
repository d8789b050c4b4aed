/*
 * Sets libpng up to write a PNG's signature, header and palette through PngOutput, then frames
 * data that is already deflated as chunks. StartPng comes first; WritePngChunk then reuses the
 * same LibPng. Write failures stay in PngOutput's error and raise nothing in libpng, so true from
 * either does not mean the bytes were written.
 */
#include "xb2png/png_start.h"

#include <utility>

namespace {

void WriteToOutput(png_structp png, png_bytep data, size_t count) {
  PngOutputWrite(*static_cast<PngOutput*>(png_get_io_ptr(png)), data, count);
}

// With a null flush function libpng would use its default, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// libpng reports errors by longjmp: nothing in these frames owns C++ objects.
bool WriteHeader(LibPng& lib, const PngJob& job, PngOutput& out) {
  // This jump target dies with the frame, so WritePngChunk sets its own.
  if (setjmp(png_jmpbuf(lib.png))) return false;
  png_set_write_fn(lib.png, &out, WriteToOutput, FlushNothing);
  // Pictures may be far wider than libpng accepts by default.
  png_set_user_limits(lib.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_set_IHDR(lib.png, lib.info, static_cast<png_uint_32>(job.rows.width),
               static_cast<png_uint_32>(job.height), 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) {
    // Colours hold red in bits 23-16: 0xAA5500 gives 170, 85, 0.
    const uint32_t c = job.rows.colours[i];
    palette[i] = png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                           static_cast<png_byte>(c)};
  }
  png_set_PLTE(lib.png, lib.info, palette, 16);
  png_write_info(lib.png, lib.info);
  return true;
}

}  // namespace

bool StartPng(LibPng& lib, const PngJob& job, PngOutput& out) {
  lib.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!lib.png) return false;
  lib.info = png_create_info_struct(lib.png);
  return lib.info && WriteHeader(lib, job, out);
}

bool WritePngChunk(LibPng& lib, const char* name, const uint8_t* first, size_t first_count,
                   const uint8_t* second, size_t second_count, const uint8_t* third,
                   size_t third_count) {
  if (setjmp(png_jmpbuf(lib.png))) return false;
  // The length precedes the data, so it must equal the sum of the pieces.
  png_write_chunk_start(lib.png, reinterpret_cast<png_const_bytep>(name),
                        static_cast<png_uint_32>(first_count + second_count + third_count));
  for (const auto& [data, count] : {std::pair{first, first_count}, std::pair{second, second_count},
                                    std::pair{third, third_count}}) {
    if (count > 0) png_write_chunk_data(lib.png, data, count);
  }
  png_write_chunk_end(lib.png);
  return true;
}
