/*
 * Builds the two zero-separated path lists that a file operation takes, then runs the operation.
 * Each list is a heap buffer that AddPath grows with realloc, keeping its length, capacity and end
 * pointer in step. AddPath also points the operation struct's pFrom or pTo at the buffer again
 * whenever the buffer moves. A failed append sets a flag that nothing clears, so every later Run
 * returns FILEOP_ERROR_BAD_ARGUMENTS without running. Copy, Move, Delete and Rename only choose
 * the function code.
 */
#include "browser/fileops/ShellFileOp.h"

#include <QFile>
#include <climits>
#include <cstdlib>
#include <cstring>

CShellFileOp::CShellFileOp()
    : m_nFromCapacity(0),
      m_nToCapacity(0),
      m_nFromLength(0),
      m_nToLength(0),
      m_op(),
      m_pToBuffer(nullptr),
      m_pFromBuffer(nullptr),
      m_pFromEnd(nullptr),
      m_pToEnd(nullptr) {}

CShellFileOp::~CShellFileOp() {
  std::free(m_pToBuffer);
  std::free(m_pFromBuffer);
}

// Capacity grows to exactly what is needed. Example: an empty list plus "a" gives n=2 and
// needed=3, so the buffer holds "a\0\0" and length is 2. Adding "bc" then gives n=3 and needed=6,
// so the buffer holds "a\0bc\0\0" and length is 5.
bool CShellFileOp::AddPath(bool bTo, const QString& path) {
  int& capacity = bTo ? m_nToCapacity : m_nFromCapacity;
  int& length = bTo ? m_nToLength : m_nFromLength;
  char*& buffer = bTo ? m_pToBuffer : m_pFromBuffer;
  char*& end = bTo ? m_pToEnd : m_pFromEnd;

  const QByteArray bytes = QFile::encodeName(path);
  // A name with a zero byte would end the list early and change what the operation acts on.
  if (bytes.contains('\0') || bytes.size() > INT_MAX / 2 - length - 2) {
    m_bOutOfMemory = true;
    return false;
  }
  const int n = static_cast<int>(bytes.size()) + 1;
  const int needed = length + n + 1;
  if (needed > capacity) {
    const std::ptrdiff_t used = buffer ? end - buffer : 0;
    char* grown = static_cast<char*>(std::realloc(buffer, static_cast<size_t>(needed)));
    if (!grown) {
      m_bOutOfMemory = true;
      return false;
    }
    if (!buffer) grown[0] = '\0';
    buffer = grown;
    // The end pointer is rebuilt from its offset because realloc may move the block.
    end = grown + used;
    capacity = needed;
    (bTo ? m_op.pTo : m_op.pFrom) = buffer;
  }
  std::memcpy(end, bytes.constData(), static_cast<size_t>(n));  // with its terminating zero
  end += n;
  length += n;
  *end = '\0';
  return true;
}

QByteArray CShellFileOp::FromList() const {
  // The length + 1 bytes include the list's final extra zero. A list that never got a path gives
  // an empty array.
  return m_pFromBuffer ? QByteArray(m_pFromBuffer, m_nFromLength + 1) : QByteArray();
}

QByteArray CShellFileOp::ToList() const {
  return m_pToBuffer ? QByteArray(m_pToBuffer, m_nToLength + 1) : QByteArray();
}

// The aborted flag is reset before the out-of-memory check, so Aborted() reads false after a
// refused run.
int CShellFileOp::Run(unsigned func) {
  m_op.fAnyOperationsAborted = false;
  m_op.wFunc = func;
  if (m_bOutOfMemory) return FILEOP_ERROR_BAD_ARGUMENTS;
  return RunFileOperation(&m_op);
}

int CShellFileOp::Copy() { return Run(FO_COPY); }
int CShellFileOp::Move() { return Run(FO_MOVE); }
int CShellFileOp::Delete() { return Run(FO_DELETE); }
int CShellFileOp::Rename() { return Run(FO_RENAME); }
