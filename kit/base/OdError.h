#pragma once

#include <exception>
#include <string>

#include "kit/base/OdResult.h"
#include "kit/base/OdString.h"

// Kit failures travel as exceptions carrying a result code. Callers catch OdError.
class OdError : public std::exception {
public:
  explicit OdError(OdResult code);
  OdError(OdResult code, OdString detail);
  ~OdError() override = default;

  OdResult code() const { return m_code; }
  // The catalogue text of the code, followed by the detail when there is one.
  OdString description() const;
  const char* what() const noexcept override { return m_what.c_str(); }

protected:
  OdResult m_code;
  OdString m_detail;
  std::string m_what;
};

// A file error: the code and the name of the file that failed.
class OdError_FileException : public OdError {
public:
  OdError_FileException(OdResult code, const OdString& fileName);
  const OdString& fileName() const { return m_fileName; }

private:
  OdString m_fileName;
};

// A checked cast found an object of another class.
class OdError_NotThatKindOfClass : public OdError {
public:
  OdError_NotThatKindOfClass() : OdError(eNotThatKindOfClass) {}
};

// An index beyond a count.
class OdError_InvalidIndex : public OdError {
public:
  OdError_InvalidIndex() : OdError(eInvalidIndex) {}
};

// Cancels a kit operation (the user refused to go on); deliberately not an OdError.
class UserBreak : public std::exception {
public:
  const char* what() const noexcept override { return "User break"; }
};

// The catalogue text of a code ("Unknown message (code: %d)" beyond the catalogue).
OdString odMessageText(int code);
// The unformatted catalogue text of a code below eMessageCount; null beyond the catalogue.
const char* odMessageTextRaw(unsigned code);
