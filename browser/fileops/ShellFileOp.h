#pragma once

#include <QString>
#include <cstdint>

#include "browser/fileops/FileOperation.h"

class QWidget;

// One copy, move, delete or rename of a list of paths: collects the source and destination
// lists in their zero-separated form, then runs the file operation once.
class CShellFileOp {
public:
  CShellFileOp();
  virtual ~CShellFileOp();
  CShellFileOp(const CShellFileOp&) = delete;
  CShellFileOp& operator=(const CShellFileOp&) = delete;

  void SetOwnerWindow(QWidget* owner) { m_op.hwnd = owner; }
  void SetFlags(std::uint16_t flags) { m_op.fFlags = flags; }
  // Appends a path to the destination list (bTo) or the source list. False when memory ran out:
  // the operations then refuse to run with the partial list.
  bool AddPath(bool bTo, const QString& path);

  // 0 for success, anything else for a failure or a cancel.
  int Copy();
  int Move();
  int Delete();
  int Rename();

  // The lists as they stand, for tests: every path with its zero, then one more zero.
  QByteArray FromList() const;
  QByteArray ToList() const;
  int FromCapacity() const { return m_nFromCapacity; }
  bool Aborted() const { return m_op.fAnyOperationsAborted; }

private:
  int Run(unsigned func);

  int m_nFromCapacity;
  int m_nToCapacity;
  int m_nFromLength;
  int m_nToLength;
  FileOpStruct m_op;
  char* m_pToBuffer;
  char* m_pFromBuffer;
  char* m_pFromEnd;
  char* m_pToEnd;
  bool m_bOutOfMemory = false;
};

// The flags of every file operation of the file list.
inline constexpr std::uint16_t kFileListOpFlags =
    FOF_MULTIDESTFILES | FOF_RENAMEONCOLLISION | FOF_NOCONFIRMATION | FOF_FILESONLY | FOF_NOCONFIRMMKDIR;
static_assert(kFileListOpFlags == 665);
