/*
 * Maps result codes to fixed English message texts. Any code without a case gets a formatted text
 * that shows its number.
 */
#include "kit/base/OdError.h"

// The kit's message catalogue, indexed by result code.
OdString odMessageText(int code) {
  switch (code) {
    case eOk: return "No error";
    case eMakeMeProxy: return "Make me proxy";
    case eInvalidDrawing: return "Invalid Drawing";
    case eNotImplementedYet: return "Not implemented yet";
    case eNotApplicable: return "Not Applicable";
    case eInvalidInput: return "Invalid input";
    case eOutOfMemory: return "Out of memory";
    case eNullObjectPointer: return "Null object pointer";
    case eInvalidIndex: return "Invalid index";
    case eEndOfFile: return "Unexpected end of file";
    case eCantOpenFile: return "Can't open file";
    case eFileWriteError: return "File write error";
    case eNoFileName: return "No filename";
    case eFileInternalError: return "File internal error";
    case eNotThatKindOfClass: return "Not that kind of class";
    case eNotInitializedYet: return "Not initialized yet";
    default: break;
  }
  // A code with no case, such as 9999, yields "Unknown message (code: 9999)".
  return OdString::format("Unknown message (code: %d)", code);
}
