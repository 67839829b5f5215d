#pragma once

#include <QImage>
#include <QString>

namespace imaging {

// How a decoder gives up: the reason goes to the caller's error text when it asked for one, and the
// caller gets the failed result.
inline bool fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

inline QImage failImage(QString* error, const char* why) {
  fail(error, why);
  return {};
}

}  // namespace imaging
