#include <cerrno>

#include "browser/fileops/FileOperation.h"

// The C library's texts follow the process's locale, which is often C (English) on a desktop
// where the program itself speaks Korean: the reasons a file operation meets are named here.
QString FileErrorReason(int err) {
  const char* text = nullptr;
  switch (err) {
    case EACCES:
    case EPERM: text = "액세스가 거부되었습니다."; break;
    case EROFS: text = "읽기 전용 디스크입니다."; break;
    case ENOSPC: text = "디스크 공간이 부족합니다."; break;
    case EDQUOT: text = "디스크 사용 한도를 넘었습니다."; break;
    case ENAMETOOLONG: text = "파일 이름이나 경로가 너무 깁니다."; break;
    case ENOTDIR: text = "경로 중간에 폴더가 아닌 파일이 있습니다."; break;
    case EISDIR: text = "같은 이름의 폴더가 있습니다."; break;
    case ENOTEMPTY: text = "폴더가 비어 있지 않습니다."; break;
    case EEXIST: text = "같은 이름의 파일이 이미 있습니다."; break;
    case EBUSY:
    case ETXTBSY: text = "파일이 사용 중입니다."; break;
    case EIO: text = "디스크를 읽거나 쓰는 중에 오류가 났습니다."; break;
    case ELOOP: text = "링크가 너무 여러 번 이어집니다."; break;
    case ENOENT: text = "파일을 찾을 수 없습니다."; break;
    case EMFILE:
    case ENFILE: text = "열린 파일이 너무 많습니다."; break;
    case EFBIG: text = "파일이 너무 큽니다."; break;
    case EXDEV: text = "다른 디스크로는 옮길 수 없습니다."; break;
    case EINVAL: text = "이 이름은 쓸 수 없습니다."; break;
    default: break;
  }
  if (text) return QString::fromUtf8(text);
  return QString::fromUtf8("시스템 오류 %1").arg(err);
}
