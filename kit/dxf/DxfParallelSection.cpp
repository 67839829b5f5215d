// BLOCKS and ENTITIES parsed in pieces on several threads. The section is cut at record starts
// found by a look at the text alone; each piece is parsed by a worker into entities, and main adds
// the pieces to the database in file order. A piece is taken only when it starts exactly where
// the one before it ended, so a cut that guessed wrong, a damaged piece or a stop falls back to
// reading the rest one record after the other, with the errors and positions of that read.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "kit/base/OdParallel.h"
#include "kit/dxf/DxfSectionItems.h"

namespace {

constexpr std::size_t kNone = std::size_t(-1);
// Smaller sections are not worth starting threads for.
constexpr std::size_t kMinParallelBytes = std::size_t(1) << 20;
constexpr std::size_t kMinPieceBytes = std::size_t(256) << 10;
constexpr std::size_t kMaxPieceBytes = std::size_t(8) << 20;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\0'))
    s.remove_suffix(1);
  return s;
}

bool isInteger(std::string_view s, int* value = nullptr) {
  s = trimmed(s);
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  if (value) *value = v;
  return true;
}

// Records that belong to the entity before them: a piece never starts at one.
bool continues(std::string_view type) { return type == "VERTEX" || type == "SEQEND" || type == "ATTRIB"; }

// The type of a record as the reader takes it from its value line.
std::string_view recordType(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return line;
}

// The lines of a record start are short: a group code and a record type.
constexpr std::size_t kMaxStartLine = 256;

// The first record start in [from, limit) that a piece may begin at: a line "0" followed by a
// line that is no number. A "0" that is a value is followed by a group code, which always is a
// number, so such a pair is a (0, type) group wherever it is found. Only the range is searched
// (and the two lines of a start found in it), so every byte of a section is looked at by one
// piece only: a record far longer than a piece (a big hatch, a long text line) costs no search
// by every piece inside it.
std::size_t findRecordStart(std::string_view data, std::size_t from, std::size_t limit) {
  limit = std::min(limit, data.size());
  // The end of the line at p when it ends within `most` bytes, else kNone; the last line of the
  // data ends at its size.
  auto lineEndWithin = [&](std::size_t p, std::size_t most) {
    const std::size_t n = std::min(most, data.size() - p);
    const void* nl = std::memchr(data.data() + p, '\n', n);
    if (nl) return static_cast<std::size_t>(static_cast<const char*>(nl) - data.data());
    return n == data.size() - p ? data.size() : kNone;
  };
  // The start of the line after p, looking no further than the range.
  auto nextLine = [&](std::size_t p) {
    if (p >= limit) return kNone;
    const void* nl = std::memchr(data.data() + p, '\n', limit - p);
    return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data.data()) + 1 : kNone;
  };
  std::size_t p = from;
  if (p > 0 && p < data.size() && data[p - 1] != '\n') p = nextLine(p);
  while (p != kNone && p < limit) {
    const std::size_t aEnd = lineEndWithin(p, kMaxStartLine);
    if (aEnd == kNone) {
      p = nextLine(p);
      continue;
    }
    if (aEnd >= data.size()) return kNone;
    const std::size_t bEnd = lineEndWithin(aEnd + 1, kMaxStartLine);
    int code = -1;
    if (bEnd != kNone && isInteger(data.substr(p, aEnd - p), &code) && code == 0) {
      const std::string_view b = data.substr(aEnd + 1, bEnd - aEnd - 1);
      if (!trimmed(b).empty() && !isInteger(b) && !continues(recordType(b))) return p;
    }
    p = aEnd + 1;
  }
  return kNone;
}

// One piece of the section and what its worker made of it.
struct Piece {
  std::size_t cut = 0;  // where its search for a record start begins
  std::size_t start = kNone;
  DxfSectionParse parse;
  std::size_t endOffset = 0, endLine = 0;  // where the next piece must start (lines counted from start)
  bool endsSection = false;
  bool empty = false;  // no record starts in its range: the piece before reads on through it
  bool ok = false;
  bool done = false;
};

class PieceWorkers {
public:
  PieceWorkers(const DxfReaderContext& proto, std::vector<Piece>& pieces, bool blocks)
      : m_proto(proto), m_pieces(pieces), m_blocks(blocks) {}
  ~PieceWorkers() { stop(); }

  void start(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) m_threads.emplace_back([this] { run(); });
  }
  void stop() {
    m_stop.store(true);
    for (auto& t : m_threads) t.join();
    m_threads.clear();
  }
  Piece& wait(std::size_t k) {
    std::unique_lock lock(m_mutex);
    m_doneCv.wait(lock, [&] { return m_pieces[k].done; });
    return m_pieces[k];
  }

private:
  void run() {
    DxfReaderContext ctx(m_proto);  // its name caches warm up over the pieces it takes
    for (;;) {
      const std::size_t k = m_next.fetch_add(1);
      if (k >= m_pieces.size()) return;
      Piece& piece = m_pieces[k];
      if (!m_stop.load(std::memory_order_relaxed) && k <= m_lastPiece.load(std::memory_order_relaxed)) {
        try {
          parsePiece(ctx, k, piece);
        } catch (...) {
          piece.ok = false;  // main reads this piece again and reports what is wrong with it
        }
      }
      std::lock_guard lock(m_mutex);
      piece.done = true;
      m_doneCv.notify_all();
    }
  }

  void parsePiece(DxfReaderContext& ctx, std::size_t k, Piece& piece) {
    const std::string_view data = ctx.reader.data();
    const std::size_t stopAt = k + 1 < m_pieces.size() ? m_pieces[k + 1].cut : kNone;
    if (k > 0) piece.start = findRecordStart(data, piece.cut, stopAt);
    if (piece.start == kNone) {
      piece.empty = piece.ok = true;
      return;
    }
    ctx.reader.seekTo(piece.start, 0);
    ctx.pendingBlockRefs.clear();
    ctx.heldWarnings = &piece.parse;
    DxfSectionParser parser(ctx, ctx.reader, piece.parse, m_blocks);
    for (;;) {
      if (m_stop.load(std::memory_order_relaxed) || k > m_lastPiece.load(std::memory_order_relaxed)) return;
      std::string_view type;
      std::size_t offset, line;
      if (!parser.peek(type, offset, line)) return;
      if (offset >= stopAt && !continues(type)) {
        piece.endOffset = offset;
        piece.endLine = line;
        break;
      }
      DxfSectionItem item;
      const DxfSectionParser::Step step = parser.next(item);
      if (step == DxfSectionParser::Step::kNoData) return;
      if (step == DxfSectionParser::Step::kEndSection) {
        piece.endsSection = true;
        piece.endOffset = ctx.reader.resumeOffset();
        piece.endLine = ctx.reader.resumeLine();
        std::size_t last = m_lastPiece.load();
        while (k < last && !m_lastPiece.compare_exchange_weak(last, k)) {
        }
        break;
      }
      piece.parse.items.push_back(std::move(item));
    }
    piece.parse.refs = std::move(ctx.pendingBlockRefs);
    piece.parse.ownRefs = true;
    piece.ok = true;
  }

  const DxfReaderContext& m_proto;
  std::vector<Piece>& m_pieces;
  const bool m_blocks;
  std::vector<std::thread> m_threads;
  std::atomic<std::size_t> m_next{0};
  std::atomic<std::size_t> m_lastPiece{kNone};  // the piece that holds ENDSEC, once one has found it
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::condition_variable m_doneCv;
};

}  // namespace

void dxfRunSectionParallel(DxfReaderContext& ctx, DxfSectionApplier& applier, bool blocks) {
  const unsigned threads = ctx.threads ? ctx.threads : odHardwareThreads();
  const std::size_t start = ctx.reader.resumeOffset();
  const std::size_t size = ctx.reader.data().size();
  if (threads < 2 || ctx.reader.binaryFile() || start >= size ||
      (ctx.pieceBytes == 0 && size - start < kMinParallelBytes))
    return dxfRunSectionSequential(ctx, ctx.reader, applier, blocks);
  const DxfNameSnapshot names = ctx.snapshotNames();
  if (!names.usable) return dxfRunSectionSequential(ctx, ctx.reader, applier, blocks);

  const std::size_t pieceBytes =
      ctx.pieceBytes ? ctx.pieceBytes
                     : std::clamp((size - start) / (std::size_t(threads) * 8), kMinPieceBytes, kMaxPieceBytes);
  std::vector<Piece> pieces((size - start + pieceBytes - 1) / pieceBytes);
  for (std::size_t k = 0; k < pieces.size(); ++k) pieces[k].cut = start + k * pieceBytes;
  pieces[0].start = start;

  const DxfReaderContext proto(ctx, names);
  PieceWorkers workers(proto, pieces, blocks);
  workers.start(threads - 1);
  std::size_t expected = start;
  std::size_t lineBase = ctx.reader.resumeLine();
  bool finished = false;
  for (std::size_t k = 0; k < pieces.size() && !finished; ++k) {
    Piece& piece = workers.wait(k);
    if (!piece.ok) break;
    if (piece.empty) continue;
    if (piece.start != expected) break;
    // Each item's warnings first, as a read on one thread gives them while it reads the item.
    const auto& held = piece.parse.warnings;
    std::size_t w = 0;
    for (std::size_t j = 0; j < piece.parse.items.size(); ++j) {
      for (; w < held.size() && held[w].first <= j; ++w) ctx.warn(held[w].second);
      applier.apply(piece.parse.items[j], piece.parse, lineBase);
    }
    for (; w < held.size(); ++w) ctx.warn(held[w].second);
    if (piece.parse.moreWarnings) ctx.db->countReadWarnings(piece.parse.moreWarnings);
    piece.parse = DxfSectionParse();
    expected = piece.endOffset;
    lineBase += piece.endLine;
    ctx.reader.seekTo(expected, lineBase);
    finished = piece.endsSection;
  }
  workers.stop();
  if (!finished) dxfRunSectionSequential(ctx, ctx.reader, applier, blocks);
}
