/*
 * Turns a plot style table into the file's text, compresses it with zlib and writes it behind a
 * 60-byte head. buildPlotStyleText reads the table through its public interface. When the table is
 * the module's own implementation, it also reads the conversion names and each style's kept colour
 * line, so a table read from a file writes back with those values as they were.
 * compressPlotStyleText makes one complete zlib stream in a single deflate call.
 * writePlotStyleTable picks the head text, fills in the checksum and both lengths, and writes head
 * and body.
 */
#include "plotstyle/PsTableWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "kit/base/OdCodePage.h"
#include "plotstyle/OdPsPlotStyleImpl.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "plotstyle/PsFileFormat.h"
#include "plotstyle/PsNumberText.h"

// The header's level constant must equal zlib's default; the build fails otherwise.
static_assert(kPsCompressionLevel == Z_DEFAULT_COMPRESSION);

namespace {

// A line feed alone inside a text would split the file's line, so it is written as a space; a
// Windows line break (CR LF), as real tables hold in names and descriptions, is written as it is
// and read back whole.
std::string encodeText(const OdString& text) {
  OdString oneLine = text;
  std::u16string& chars = oneLine.str();
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (chars[i] == u'\n' && (i == 0 || chars[i - 1] != u'\r')) chars[i] = u' ';
  return odEncode(oneLine, 0);
}

const char* boolText(bool b) { return b ? "TRUE" : "FALSE"; }

// Written colours carry method 0xC3 and the record's red, green and blue, as a signed 32-bit value.
std::string colorText(std::uint32_t color) {
  // Only the low 24 bits of the record's colour are kept; for example 0x00FF8040 becomes
  // 0xC3FF8040, which is written as -1006665664.
  const std::uint32_t word = 0xC3000000u | (color & 0xFFFFFFu);
  return std::to_string(static_cast<std::int32_t>(word));
}

void appendStyleBlock(std::string& out, unsigned i, const OdPsPlotStyle& style) {
  PlotStyleRecord rec;
  style.getData(rec);
  const std::string modeColor = colorText(rec.color);
  std::string color = modeColor;
  // A style read from a file keeps its original color= value when that value differed from what
  // the record would produce, so writing it back reproduces that line; any other style writes the
  // same value on both colour lines.
  if (const auto* own = dynamic_cast<const OdPsPlotStyleImpl*>(&style))
    if (const std::optional<std::int32_t> line = own->colorLine()) color = std::to_string(*line);
  // Blocks are numbered by position; the reader skips this opening line and does not use the
  // number.
  out += ' ' + std::to_string(i) + "{\n";
  // No closing quote follows the text: the reader drops only the opening one and takes the rest of
  // the line.
  out += "  name=\"" + encodeText(style.getName()) + '\n';
  out += "  localized_name=\"" + encodeText(style.getLocalizedName()) + '\n';
  out += "  description=\"" + encodeText(style.getDescription()) + '\n';
  out += "  color=" + color + '\n';
  out += "  mode_color=" + modeColor + '\n';
  out += "  color_policy=" + std::to_string(rec.color_policy) + '\n';
  out += "  physical_pen_number=" + std::to_string(rec.physical_pen_number) + '\n';
  out += "  virtual_pen_number=" + std::to_string(rec.virtual_pen_number) + '\n';
  out += "  screen=" + std::to_string(rec.screen) + '\n';
  out += "  linepattern_size=" + psFormatFixed1(rec.linepattern_size) + '\n';
  out += "  linetype=" + std::to_string(rec.linetype) + '\n';
  out += "  adaptive_linetype=" + std::string(boolText(rec.adaptive_linetype)) + '\n';
  out += "  lineweight=" + psFormatGeneral(rec.lineweight) + '\n';
  out += "  fill_style=" + std::to_string(rec.fill_style) + '\n';
  out += "  end_style=" + std::to_string(rec.end_style) + '\n';
  out += "  join_style=" + std::to_string(rec.join_style) + '\n';
  out += " }\n";
}

void putU32(std::uint8_t* b, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace

std::string buildPlotStyleText(const OdPsPlotStyleTable& table) {
  // Colour-dependent tables list every style name in the ACI table, and converted named tables
  // list their stored conversion names; tables of neither kind write no ACI table and write
  // aci_table_available=FALSE.
  const bool colorDependent = table.getAciTableAvailable();
  const auto* impl = dynamic_cast<const OdPsPlotStyleTableImpl*>(&table);
  const bool conversion = impl && impl->hasConversionTable();
  std::string text;
  text += "description=\"" + encodeText(table.getDescription()) + '\n';
  text += "aci_table_available=" + std::string(boolText(colorDependent || conversion)) + '\n';
  text += "scale_factor=" + psFormatFixed1(table.getScaleFactor()) + '\n';
  text += "apply_factor=" + std::string(boolText(table.getApplyFactor())) + '\n';
  text += "custom_lineweight_display_units=" + std::string(table.getCustomLineweightDisplayUnits() ? "1" : "0") + '\n';

  // The ACI lines and the style blocks come from one pass over the styles.
  std::string styles = "plot_style{\n";
  // The ACI lines go straight into text while the style blocks collect in a separate string, so
  // the ACI table is closed before plot_style{ begins, even though both come from one loop.
  if (colorDependent || conversion) text += "aci_table{\n";
  if (conversion) {
    // The ACI table a converted table came with, as it was read.
    const std::vector<OdString>& names = impl->conversionNames();
    for (std::size_t i = 0; i < names.size(); ++i) text += ' ' + std::to_string(i) + "=\"" + encodeText(names[i]) + '\n';
    text += "}\n";
  }
  const unsigned n = table.getStyleCount();
  for (unsigned i = 0; i < n; ++i) {
    OdPsPlotStylePtr style = table.getStyleAt(i);
    if (colorDependent) text += ' ' + std::to_string(i) + "=\"" + encodeText(style->getName()) + '\n';
    appendStyleBlock(styles, i, *style);
  }
  if (colorDependent) text += "}\n";
  styles += "}\n";
  text += styles;

  text += "custom_lineweight_table{\n";
  const unsigned lwCount = table.getLineweightCount();
  for (unsigned i = 0; i < lwCount; ++i) {
    const double v = table.getLineweightAt(i);
    // Whole values use one decimal and the others use %g: 1.0 is written as "1.0" rather than "1",
    // and 0.25 as "0.25".
    const bool whole = v - std::trunc(v) == 0.0;
    text += ' ' + std::to_string(i) + '=' + (whole ? psFormatFixed1(v) : psFormatGeneral(v)) + '\n';
  }
  text += "}\n";
  return text;
}

std::vector<std::uint8_t> compressPlotStyleText(std::string_view text, int level) {
  // Half of uInt's range leaves room for the output buffer's estimate below, which is somewhat
  // larger than the input, to fit in uInt as well.
  if (text.size() > std::numeric_limits<uInt>::max() / 2)
    throw OdError(eFileWriteError, OdString("plot style text too long"));
  const auto m = static_cast<uLong>(text.size());
  z_stream zs{};
  if (deflateInit(&zs, level) != Z_OK) throw OdError(eFileWriteError, OdString("zlib could not start compressing"));
  // The buffer is at least deflateBound, so one deflate call with Z_FINISH can finish the stream;
  // any result short of Z_STREAM_END is then treated as an error.
  const uLong room = std::max<uLong>(m + m / 10 + 12, deflateBound(&zs, m));
  std::vector<std::uint8_t> out(room);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs.avail_in = static_cast<uInt>(m);
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(room);
  const int ret = deflate(&zs, Z_FINISH);
  // total_out is the compressed length; the buffer is trimmed to it below.
  const uLong c = zs.total_out;
  const int endRet = deflateEnd(&zs);
  if (ret != Z_STREAM_END || endRet != Z_OK)
    throw OdError(eFileWriteError, OdString("zlib could not compress the plot style table"));
  out.resize(c);
  return out;
}

void writePlotStyleTable(OdStreamBuf* stream, const OdPsPlotStyleTable* table, int level) {
  if (!stream || !table) throw OdError(eNullObjectPointer);
  const std::string text = buildPlotStyleText(*table);
  const std::vector<std::uint8_t> body = compressPlotStyleText(text, level);

  std::uint8_t head[kPsHeadSize];
  const bool colorDependent = table->getAciTableAvailable();
  const auto* impl = dynamic_cast<const OdPsPlotStyleTableImpl*>(table);
  // A converted named table gets the TTB head even though its ACI availability is false; otherwise
  // the head follows the colour-dependent flag.
  const char* headText = impl && impl->hasConversionTable() ? kPsTtbHead : colorDependent ? kPsCtbHead : kPsStbHead;
  std::memcpy(head, headText, kPsHeadTextSize);
  // Adler-32 of the compressed body, seeded with adler32's own initial value; the reader skips
  // these bytes.
  const auto checksum = adler32(adler32(0, nullptr, 0), body.data(), static_cast<uInt>(body.size()));
  putU32(head + kPsChecksumOffset, static_cast<std::uint32_t>(checksum));
  // At byte 52 goes the text length before compression, and at byte 56 the body length, which the
  // reader checks against the stream before inflating.
  putU32(head + kPsTextLengthOffset, static_cast<std::uint32_t>(text.size()));
  putU32(head + kPsTextLengthOffset + 4, static_cast<std::uint32_t>(body.size()));
  stream->putBytes(head, kPsHeadSize);
  stream->putBytes(body.data(), static_cast<std::uint32_t>(body.size()));
}
