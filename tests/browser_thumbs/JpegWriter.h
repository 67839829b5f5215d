#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdio>  // jpeglib.h needs FILE
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

// JPEG files written with libjpeg's encoder, for the layouts Qt's writer never makes: chroma
// sampling, grey, restart markers, progressive scans, arithmetic coding, RGB.
namespace jpegfix {

struct JpegLayout {
  int lumaH = 2, lumaV = 2;  // the luma's sampling factors; chroma 1 x 1
  bool grey = false;
  bool rgb = false;         // components stored as R, G, B (an Adobe block says so)
  int restartRows = 0;      // a restart marker every this many MCU rows
  int restartInterval = 0;  // or every this many MCUs
  bool progressive = false;
  bool arithmetic = false;
  bool optimize = false;            // Huffman tables made for the picture
  bool dcScanPerComponent = false;  // progressive, with a first scan for each component alone
  int quality = 90;
};

inline QByteArray WriteJpeg(const QImage& source, const JpegLayout& layout) {
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct ci;
  jpeg_error_mgr err;
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&ci, &out, &outSize);
  ci.image_width = JDIMENSION(image.width());
  ci.image_height = JDIMENSION(image.height());
  ci.input_components = 3;
  ci.in_color_space = JCS_RGB;
  jpeg_set_defaults(&ci);
  if (layout.grey) jpeg_set_colorspace(&ci, JCS_GRAYSCALE);
  if (layout.rgb) jpeg_set_colorspace(&ci, JCS_RGB);
  jpeg_set_quality(&ci, layout.quality, TRUE);
  if (!layout.grey && !layout.rgb) {
    ci.comp_info[0].h_samp_factor = layout.lumaH;
    ci.comp_info[0].v_samp_factor = layout.lumaV;
  }
  ci.restart_in_rows = layout.restartRows;
  ci.restart_interval = unsigned(layout.restartInterval);
  ci.optimize_coding = layout.optimize ? TRUE : FALSE;
  ci.arith_code = layout.arithmetic ? TRUE : FALSE;
  std::vector<jpeg_scan_info> scans;
  if (layout.progressive) {
    jpeg_simple_progression(&ci);
    if (layout.dcScanPerComponent && ci.num_components == 3) {
      // The DC coefficients component by component, then the rest as the simple order has it.
      for (int c = 0; c < 3; ++c) scans.push_back(jpeg_scan_info{1, {c, 0, 0, 0}, 0, 0, 0, 1});
      for (int i = 1; i < ci.num_scans; ++i) scans.push_back(ci.scan_info[i]);
      ci.scan_info = scans.data();
      ci.num_scans = int(scans.size());
    }
  }
  jpeg_start_compress(&ci, TRUE);
  while (ci.next_scanline < ci.image_height) {
    auto* row = const_cast<JSAMPLE*>(image.constScanLine(int(ci.next_scanline)));
    jpeg_write_scanlines(&ci, &row, 1);
  }
  jpeg_finish_compress(&ci);
  jpeg_destroy_compress(&ci);
  QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
  std::free(out);
  return bytes;
}

}  // namespace jpegfix
