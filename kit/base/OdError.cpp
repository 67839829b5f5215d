/*
 * Builds kit exceptions whose what() text is fixed at construction: the catalogue message of the
 * code, plus any detail, stored as UTF-8 so the returned pointer lives as long as the exception.
 */
#include "kit/base/OdError.h"

OdError::OdError(OdResult code) : OdError(code, OdString()) {}

OdError::OdError(OdResult code, OdString detail) : m_code(code), m_detail(std::move(detail)) {
  m_what = description().toUtf8();
}

OdString OdError::description() const {
  OdString text = odMessageText(m_code);
  if (!m_detail.isEmpty()) text += OdString(": ") + m_detail;
  return text;
}

OdError_FileException::OdError_FileException(OdResult code, const OdString& fileName)
    : OdError(code, fileName), m_fileName(fileName) {}
