#include "imaging/thumbs/JpegDecode.h"

#include <QIODevice>
#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>

#include "imaging/ImageLimits.h"

namespace imaging {
namespace {

struct ErrorManager {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void onError(j_common_ptr ci) { std::longjmp(reinterpret_cast<ErrorManager*>(ci->err)->jump, 1); }
void onMessage(j_common_ptr) {}  // warnings about damaged data are not printed

// The head already read, then the device in buffer-sized reads.
struct DeviceSource {
  jpeg_source_mgr pub;
  const unsigned char* head;
  std::size_t headSize;
  bool headGiven;
  QIODevice* device;
  JOCTET buffer[64 * 1024];
};

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr ci) {
  auto* src = reinterpret_cast<DeviceSource*>(ci->src);
  if (!src->headGiven) {
    src->headGiven = true;
    if (src->headSize > 0) {
      src->pub.next_input_byte = src->head;
      src->pub.bytes_in_buffer = src->headSize;
      return TRUE;
    }
  }
  const qint64 n = src->device ? src->device->read(reinterpret_cast<char*>(src->buffer), sizeof src->buffer) : 0;
  if (n <= 0) {
    // The file ends early: an end marker lets the decoder finish what it has (and warn).
    WARNMS(ci, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = std::size_t(n);
  return TRUE;
}

void skipInput(j_decompress_ptr ci, long count) {
  auto* src = reinterpret_cast<DeviceSource*>(ci->src);
  while (count > 0 && std::size_t(count) > src->pub.bytes_in_buffer) {
    count -= long(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    fillInput(ci);
  }
  if (count > 0) {
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= std::size_t(count);
  }
}

// libjpeg reports errors by longjmp. Each step jumps back to its own small frame, which holds
// nothing with a destructor, so no C++ object is skipped.
bool readHeader(j_decompress_ptr ci, ErrorManager& err) {
  if (setjmp(err.jump)) return false;
  return jpeg_read_header(ci, TRUE) == JPEG_HEADER_OK;
}

bool start(j_decompress_ptr ci, ErrorManager& err) {
  if (setjmp(err.jump)) return false;
  return jpeg_start_decompress(ci);
}

bool readRows(j_decompress_ptr ci, ErrorManager& err, unsigned char* bits, qsizetype bytesPerLine) {
  if (setjmp(err.jump)) return false;
  while (ci->output_scanline < ci->output_height) {
    JSAMPROW row = bits + bytesPerLine * qsizetype(ci->output_scanline);
    if (jpeg_read_scanlines(ci, &row, 1) != 1) break;
  }
  return true;
}

// Decodes from the source that `attach` gives the decompressor.
template <typename Attach>
QImage Decode(int eighths, bool* damaged, Attach attach) {
  if (damaged) *damaged = false;
  jpeg_decompress_struct ci;
  ErrorManager err;
  ci.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onError;
  err.mgr.output_message = onMessage;
  jpeg_create_decompress(&ci);
  // A hostile progressive file makes libjpeg keep all its coefficients; beyond this it fails.
  ci.mem->max_memory_to_use = 256L * 1024 * 1024;
  attach(ci);
  QImage image;
  if (readHeader(&ci, err) && SaneImageSize(ci.image_width, ci.image_height)) {
    ci.scale_num = unsigned(std::clamp(eighths, 1, 8));
    ci.scale_denom = 8;
    ci.dct_method = JDCT_IFAST;
    ci.do_fancy_upsampling = FALSE;
    ci.do_block_smoothing = FALSE;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    ci.out_color_space = JCS_EXT_BGRX;  // the bytes of QImage::Format_RGB32
#else
    ci.out_color_space = JCS_EXT_XRGB;
#endif
    if (start(&ci, err) && ci.output_components == 4) {
      image = QImage(int(ci.output_width), int(ci.output_height), QImage::Format_RGB32);
      if (!image.isNull() && !readRows(&ci, err, image.bits(), image.bytesPerLine())) image = QImage();
    }
  }
  // libjpeg warns of data it had to guess (cut short, bad codes) and goes on.
  if (damaged) *damaged = err.mgr.num_warnings > 0;
  jpeg_destroy_decompress(&ci);  // never reports an error
  return image;
}

}  // namespace

QImage DecodeJpegScaled(const unsigned char* data, std::size_t size, int eighths, bool* damaged) {
  if (!data || size < 4 || size > std::size_t(kMaxFileBytes)) {
    if (damaged) *damaged = false;
    return {};
  }
  return Decode(eighths, damaged,
                [&](jpeg_decompress_struct& ci) { jpeg_mem_src(&ci, data, static_cast<unsigned long>(size)); });
}

QImage DecodeJpegScaled(const unsigned char* head, std::size_t headSize, QIODevice* rest, int eighths, bool* damaged) {
  DeviceSource src{};
  src.pub.init_source = initSource;
  src.pub.fill_input_buffer = fillInput;
  src.pub.skip_input_data = skipInput;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = termSource;
  src.head = head;
  src.headSize = head ? headSize : 0;
  src.device = rest;
  return Decode(eighths, damaged, [&](jpeg_decompress_struct& ci) { ci.src = &src.pub; });
}

}  // namespace imaging
