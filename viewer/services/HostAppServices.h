#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kit/base/OdAciPalette.h"
#include "kit/base/OdDbSystemServices.h"
#include "kit/base/OdHatchPatternManager.h"
#include "kit/services/OdDbHostAppServices.h"
#include "viewer/services/ConsoleProgressMeter.h"

class CSystemServices;

// The program's host application services for the drawing kit: file lookup in the program's and
// the AutoCAD profile's folders, TrueType faces, warnings, progress, and reading drawings. One of
// the bases of the application object, which takes the lookups, the warning confirmation and the
// palette from here as they are.
class CHostAppServices : public OdDbHostAppServices {
public:
  // Asks a Yes/No question; true for Yes.
  using YesNoQuestion = std::function<bool(const OdString& text)>;

  CHostAppServices();
  ~CHostAppServices() override;

  // The kit's lookup first; then printer files (.pc3, .ctb/.stb, .pmp) in the profile's folders
  // whatever the hint, and for the font hints (1, 2, 3, 6, 8) the font folders in order: "FontDir",
  // the "ACAD" folders, the install folder's "Fonts" and "Support". Names holding a path separator
  // are not looked for in these folders. Never raises; empty when not found.
  OdString locateFile(const OdString& fileName, OdDbDatabase* db = nullptr, OdDbFindFileHint hint = kDefault) override;

  OdDbHostAppProgressMeter* progressMeter() override;

  // Opens the path read-only (open existing) and has the kit build a database from it.
  // Raises the kit's errors, and UserBreak when a warning is answered No.
  OdDbDatabasePtr readDrawingFile(const OdString& path, bool allowCPConversion = true, bool partialLoad = false,
                                  int shareMode = Oda_ShareDenyNo, const OdString& password = OdString());

  // A referenced drawing opens as the drawing itself does: read-only, open existing, sharing all.
  OdStreamBufPtr openReferencedFile(const OdString& path) override;

  // What a read on a worker thread has of its own: its meter, the warnings kept for the window
  // (which asks about them on its own thread) and the flag that stops it.
  struct ThreadRead {
    OdDbHostAppProgressMeter* meter = nullptr;
    std::vector<OdString>* warnings = nullptr;
    const std::atomic<bool>* cancel = nullptr;
  };
  // readDrawingFile on the calling thread with the read's own meter, warnings and stop flag; other
  // threads keep the services as they are. Raises as readDrawingFile does (UserBreak once stopped).
  OdDbDatabasePtr readDrawingFileOnThisThread(const OdString& path, ThreadRead& read);

  void warning(const OdString& text) override;
  const std::atomic<bool>* cancelFlag() const override;
  void warningByCode(OdResult code) override;
  // Shows the kit's warning and asks whether to go on (the question function when one is set, else
  // the framework's message box); No raises UserBreak. Where no box can be shown, the kit goes on.
  virtual void confirmWarning(const OdString& text);

  // The installed face's file through fontconfig, only when the family really is the one asked for.
  bool trueTypeFileForFace(const OdTtfDescriptor& descriptor, OdString& fileName) override;
  // The profile's "FontMappingFile"; empty when not set.
  OdString fontMappingFile() override;

  // Made on first demand from the class registered as "OdHatchPatternManager" and kept (also when
  // first asked for from a worker thread that renders a drawing). Raises
  // OdError(eNotInitializedYet) when that class is not registered, OdError_NotThatKindOfClass when
  // it is of another class.
  OdHatchPatternManager* hatchPatternManager();

  // The kit's light ACI palette when the drawing background is light (any of red, green and blue
  // 128 or more), else its dark one; 256 entries.
  const ODCOLORREF* GetDevicePalette() const;
  ODCOLORREF drawingBackground() const { return m_crBackground; }
  void setDrawingBackground(ODCOLORREF colour) { m_crBackground = colour; }

  // Sets DDPLOTSTYLEPATHS to the profile's plot style folder, or removes it when that is empty.
  // Changes the process environment: call it before any worker thread exists.
  void SetPlotStylePaths();

  // Replaces the framework's message box for the Yes/No question of a warning.
  void setYesNoQuestion(YesNoQuestion question) { m_question = std::move(question); }
  // The system services used for lookups and opening files; the kit's (odInitialize) by default.
  void setSystemServices(OdDbSystemServices* services) { m_pSystemServices = services; }

protected:
  OdDbSystemServices* systemServices();

private:
  CStartOnlyProgressMeter m_progressMeter;
  OdHatchPatternManagerPtr m_pHatchPatternManager;
  std::mutex m_hatchLock;
  ODCOLORREF m_crBackground = ODRGB(0, 0, 0);
  YesNoQuestion m_question;
  OdDbSystemServices* m_pSystemServices = nullptr;
  std::unique_ptr<CSystemServices> m_pFallbackServices;  // when nobody else gave any; made up front
};
