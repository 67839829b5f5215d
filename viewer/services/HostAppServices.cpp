/*
 * Gives the drawing kit its host services. File lookup tries the kit's own search, then profile
 * and font folders. Reads go through whichever system services are current, and warnings, progress
 * and cancellation can be redirected per thread. readDrawingFileOnThisThread stores its ThreadRead
 * in a thread-local pointer for the length of the call. progressMeter, warning and cancelFlag read
 * that pointer before falling back to the shared meter, the confirmation question and the kit's
 * flag. The hatch pattern manager is built lazily under a mutex, and the fallback system services
 * are built in the constructor.
 */
#include "viewer/services/HostAppServices.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <vector>

#include "fw/Notifier.h"
#include "kit/base/OdTrueTypeLookup.h"
#include "kit/db/OdDbDatabase.h"
#include "res/ResourceIds.h"
#include "viewer/services/AcadProfile.h"
#include "viewer/services/StandardPlotStyles.h"
#include "viewer/services/SystemServices.h"

namespace {

bool hasPathSeparator(const OdString& name) { return name.find(u'/') >= 0 || name.find(u'\\') >= 0; }

bool isFontHint(OdDbFindFileHint hint) {
  return hint == kFontFile || hint == kCompiledShapeFile || hint == kTrueTypeFontFile || hint == kPatternFile ||
         hint == kFontMapFile;
}

// Splits a semicolon list into trimmed, non-empty folders in order; the loop runs while start is
// at most the length so the last piece is taken. Example: " a; ;b" yields "a" and "b", and a
// trailing ';' adds an empty piece that is dropped.
std::vector<OdString> splitSupportPath(const OdString& list) {
  std::vector<OdString> folders;
  int start = 0;
  while (start <= list.getLength()) {
    int end = list.find(u';', start);
    if (end < 0) end = list.getLength();
    OdString folder = list.mid(start, end - start);
    folder.trimLeft();
    folder.trimRight();
    if (!folder.isEmpty()) folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

}  // namespace

// The fallback is made here rather than on demand: lookups may come from worker threads.
CHostAppServices::CHostAppServices() : m_pFallbackServices(std::make_unique<CSystemServices>()) {}

CHostAppServices::~CHostAppServices() { m_pHatchPatternManager.release(); }

// Services given to setSystemServices come first, then the kit's global ones, then the fallback
// made at construction.
OdDbSystemServices* CHostAppServices::systemServices() {
  if (m_pSystemServices) return m_pSystemServices;
  if (OdDbSystemServices* kit = odSystemServices()) return kit;
  return m_pFallbackServices.get();
}

OdString CHostAppServices::locateFile(const OdString& fileName, OdDbDatabase* db, OdDbFindFileHint hint) {
  try {
    // An OdError from the kit's search is swallowed so the folder search below still runs.
    OdString found = OdDbHostAppServices::locateFile(fileName, db, hint);
    if (!found.isEmpty()) return found;
  } catch (const OdError&) {
  }
  // A name with a folder in it must not lead out of the folders searched here.
  if (fileName.isEmpty() || hasPathSeparator(fileName)) return OdString();

  OdDbSystemServices* services = systemServices();
  const OdString ext = fileName.right(4).upper();
  if (ext == OdString(".PC3")) return FindInProfileFolder("PrinterConfigDir", fileName, services);
  if (ext == OdString(".STB") || ext == OdString(".CTB"))
    return FindInProfileFolder("PrinterStyleSheetDir", fileName, services);
  if (ext == OdString(".PMP")) return FindInProfileFolder("PrinterDescDir", fileName, services);
  // Other names are searched in the font folders only for the font, shape, TrueType, pattern and
  // font map hints.
  if (!isFontHint(hint)) return OdString();

  OdString name = fileName;
  // Any other extension is treated as a shape font: "txt" becomes "txt.shx", and "arial.otf"
  // becomes "arial.otf.shx".
  if (ext != OdString(".SHX") && ext != OdString(".PAT") && ext != OdString(".TTF") && ext != OdString(".TTC"))
    name += OdString(".shx");

  std::vector<OdString> candidates;
  // An empty folder is skipped: it must not turn into "/name" at the root.
  const OdString fontDir = GetProgramFontDir();
  if (!fontDir.isEmpty()) candidates.push_back(JoinPath(fontDir, name));
  for (const OdString& folder : splitSupportPath(GetAcadSupportPath())) candidates.push_back(JoinPath(folder, name));
  const OdString location = GetAcadLocation();
  if (!location.isEmpty()) {
    candidates.push_back(JoinPath(JoinPath(location, OdString("Fonts")), name));
    candidates.push_back(JoinPath(JoinPath(location, OdString("Support")), name));
  }
  // The first candidate the services report readable wins, so the program's font folder beats the
  // support path, which beats the install folder.
  for (const OdString& path : candidates)
    if (services->canAccessFile(path, Oda_GENERIC_READ)) return path;
  return OdString();
}

OdDbDatabasePtr CHostAppServices::readDrawingFile(const OdString& path, bool allowCPConversion, bool partialLoad,
                                                  int shareMode, const OdString& password) {
  OdStreamBufPtr stream = systemServices()->openFileStream(path, Oda_GENERIC_READ, shareMode, Oda_OPEN_EXISTING);
  return readFile(stream.get(), allowCPConversion, partialLoad, password);
}

OdStreamBufPtr CHostAppServices::openReferencedFile(const OdString& path) {
  return systemServices()->openFileStream(path, Oda_GENERIC_READ, Oda_ShareDenyNo, Oda_OPEN_EXISTING);
}

namespace {
// The read the calling thread is doing through readDrawingFileOnThisThread, if any.
thread_local CHostAppServices::ThreadRead* t_pThreadRead = nullptr;
}  // namespace

// Scope sets the thread-local pointer and clears it on return or on an exception. Kit callbacks
// made on this thread during the read then find the read's meter, warning list and stop flag,
// while other threads see null.
OdDbDatabasePtr CHostAppServices::readDrawingFileOnThisThread(const OdString& path, ThreadRead& read) {
  struct Scope {
    explicit Scope(ThreadRead* read) { t_pThreadRead = read; }
    ~Scope() { t_pThreadRead = nullptr; }
  } scope(&read);
  return readDrawingFile(path);
}

OdDbHostAppProgressMeter* CHostAppServices::progressMeter() {
  // Each ThreadRead member falls back on its own: a read without a meter uses the shared meter
  // even on its thread.
  if (t_pThreadRead && t_pThreadRead->meter) return t_pThreadRead->meter;
  return &m_progressMeter;
}

void CHostAppServices::warning(const OdString& text) {
  if (t_pThreadRead && t_pThreadRead->warnings) {
    // The read goes on without waiting; the window asks about the kept text later.
    t_pThreadRead->warnings->push_back(text);
    return;
  }
  confirmWarning(text);
}

const std::atomic<bool>* CHostAppServices::cancelFlag() const {
  if (t_pThreadRead && t_pThreadRead->cancel) return t_pThreadRead->cancel;
  return OdDbHostAppServices::cancelFlag();
}

void CHostAppServices::warningByCode(OdResult code) {
  warning(systemServices()->messageText(static_cast<unsigned>(code)));
}

void CHostAppServices::confirmWarning(const OdString& text) {
  const OdString question =
      text.isEmpty() ? OdString("A warning - Do you wish to proceed") : text + OdString("\n\nDo you want to proceed ?");
  if (m_question) {
    if (!m_question(question)) throw UserBreak();
    return;
  }
  // A box can only be shown by a widget application on its own thread (a thumbnail worker's
  // drawing warns on its thread): elsewhere the kit goes on.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  // Without a QApplication, or off its thread, this returns as if the answer were Yes.
  if (!app || QThread::currentThread() != app->thread()) return;
  const std::string utf8 = question.toUtf8();
  const int answer =
      AfxMessageBox(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), MB_YESNO | MB_ICONQUESTION);
  if (answer == static_cast<int>(IDNO)) throw UserBreak();
}

bool CHostAppServices::trueTypeFileForFace(const OdTtfDescriptor& descriptor, OdString& fileName) {
  return odFindTrueTypeFile(descriptor.face, descriptor.bold, descriptor.italic, fileName);
}

OdString CHostAppServices::fontMappingFile() { return GetAcadProfileValue("FontMappingFile"); }

OdHatchPatternManager* CHostAppServices::hatchPatternManager() {
  // The lock makes concurrent first calls create a single manager.
  std::lock_guard<std::mutex> g(m_hatchLock);
  if (!m_pHatchPatternManager) {
    m_pHatchPatternManager = odCreateHatchPatternManager();
    m_pHatchPatternManager->setApplicationService(this);
  }
  return m_pHatchPatternManager.get();
}

const ODCOLORREF* CHostAppServices::GetDevicePalette() const { return odcmAcadPalette(m_crBackground); }

void CHostAppServices::SetPlotStylePaths() {
  const OdString folder = GetAcadProfileValue("PrinterStyleSheetDir");
  // unsetenv, not putenv("X="): glibc keeps an empty variable for the latter.
  if (folder.isEmpty())
    ::unsetenv("DDPLOTSTYLEPATHS");
  else
    ::setenv("DDPLOTSTYLEPATHS", folder.toUtf8().c_str(), 1);
  // A new user gets the standard tables, so that page setup has tables to offer and edit.
  if (!folder.isEmpty()) EnsureStandardPlotStyleTables(QString::fromStdString(folder.toUtf8()));
}
