/*
 * Validates plot settings against the device catalog and the plot style folders. The device list
 * and the style sheet list are read once into optional caches and kept until refreshLists clears
 * them. Names are looked up without case, and the device "None" also accepts any media name that
 * carries its own size. Each setter checks its input before writing the layout. The media setters
 * also write nothing when the layout already stores that paper at that size, so its stored margins
 * and units are kept.
 */
#include "kit/plot/PlotSettingsValidatorImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "kit/base/OdError.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/plot/PlotMediaNames.h"
#include "kit/plot/PlotStdScales.h"

namespace {

bool isNumber(double v) { return std::isfinite(v); }

// A name needs at least five characters, so a file named just ".ctb" is not taken; the extension
// is compared without case.
bool hasStyleSheetExtension(const std::string& name) {
  if (name.size() < 5) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".ctb" || ext == ".stb";
}

// The folders of DDPLOTSTYLEPATHS (one folder, or several separated by ';').
std::vector<std::string> styleFolders() {
  std::vector<std::string> folders;
  const char* value = std::getenv("DDPLOTSTYLEPATHS");
  if (!value) return folders;
  std::string all(value);
  std::size_t start = 0;
  // Empty pieces, as from ";;" or a trailing ';', are skipped, and start passes the end after the
  // last piece, which ends the loop; "a;;b;" gives a and b.
  while (start <= all.size()) {
    std::size_t end = all.find(';', start);
    if (end == std::string::npos) end = all.size();
    if (end > start) folders.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// The layout already names this paper and stores its size: its margins and units stay too.
bool keepsStoredPaper(const OdDbPlotSettings& settings, const PlotMedia& media) {
  if (media.canonicalName.iCompare(settings.getCanonicalMediaName()) != 0) return false;
  double w = 0, h = 0;
  settings.getPlotPaperSize(w, h);
  // A stored size within half a millimetre of the media's counts as the same; a matching name with
  // a different stored size is rewritten.
  return std::fabs(w - media.width) < 0.5 && std::fabs(h - media.height) < 0.5;
}

}  // namespace

const std::vector<PlotDevice>& PlotSettingsValidatorImpl::devices() {
  // The catalog is read on first use and reused afterwards; pointers from findDevice point into
  // this cached list.
  if (!m_devices) m_devices = odPlotDevices();
  return *m_devices;
}

const PlotDevice* PlotSettingsValidatorImpl::findDevice(const OdString& name) {
  if (name.isEmpty()) return nullptr;
  // Either spelling of the None device's name finds it, whatever spelling the catalog lists it
  // under.
  const bool none = odIsNoneDeviceName(name);
  for (const PlotDevice& d : devices())
    if (d.name.iCompare(name) == 0 || (none && odIsNoneDeviceName(d.name))) return &d;
  return nullptr;
}

std::optional<PlotMedia> PlotSettingsValidatorImpl::findMedia(const PlotDevice& device, const OdString& canonical) {
  if (canonical.isEmpty()) return std::nullopt;
  for (const PlotMedia& m : device.media)
    if (m.canonicalName.iCompare(canonical) == 0) return m;
  PlotMedia named;
  // Only the None device takes unlisted media, and only names whose bracket gives a size.
  if (odIsNoneDeviceName(device.name) && odPlotMediaFromName(canonical, named)) return named;
  return std::nullopt;
}

std::vector<PlotMedia> PlotSettingsValidatorImpl::mediaList(const OdDbPlotSettings* settings) {
  std::vector<PlotMedia> list;
  const PlotDevice* d = settings ? findDevice(settings->getPlotCfgName()) : nullptr;
  if (!d) return list;
  list = d->media;
  const OdString own = settings->getCanonicalMediaName();
  const bool listed =
      std::any_of(list.begin(), list.end(), [&](const PlotMedia& m) { return m.canonicalName.iCompare(own) == 0; });
  // The list search and findMedia compare names the same way, so the append can only come through
  // the None device's name path; a None layout's own sized paper then appears in its list even
  // though the catalog lacks it.
  if (!listed)
    if (std::optional<PlotMedia> m = findMedia(*d, own)) list.push_back(*m);
  return list;
}

void PlotSettingsValidatorImpl::applyMedia(OdDbPlotSettings* settings, const PlotMedia& media) {
  // Name, size, margins and units are written together, so the layout never keeps the margins of
  // its previous paper.
  settings->setCanonicalMediaName(media.canonicalName);
  settings->setPlotPaperSize(media.width, media.height);
  settings->setPlotPaperMargins(media.marginLeft, media.marginBottom, media.marginRight, media.marginTop);
  settings->setPlotPaperUnits(media.inches ? OdDbPlotSettings::kInches : OdDbPlotSettings::kMillimeters);
}

OdResult PlotSettingsValidatorImpl::setPlotCfgName(OdDbPlotSettings* settings, const OdString& device,
                                                   const OdString& canonicalMedia) {
  if (!settings) return eNullObjectPointer;
  const PlotDevice* d = findDevice(device);
  if (!d) return eInvalidInput;
  const OdString stored = settings->getCanonicalMediaName();
  std::optional<PlotMedia> media;
  if (!canonicalMedia.isEmpty()) {
    media = findMedia(*d, canonicalMedia);
    if (!media) return eInvalidInput;
  } else {
    // When no media is asked for, the layout's paper stays if the new device has it, else the
    // device's first paper is used. A device with no papers leaves media empty, and only the
    // device name changes.
    media = findMedia(*d, stored);
    if (!media && !d->media.empty()) media = d->media.front();
  }
  // The layout's own device and paper stay as the drawing stores them, margins and all.
  const bool sameDevice = findDevice(settings->getPlotCfgName()) == d;
  if (sameDevice && media && keepsStoredPaper(*settings, *media)) return eOk;
  // On the same device the stored spelling of its name is kept, so a layout that says
  // "none_device" is not renamed to "None".
  settings->setPlotCfgName(sameDevice ? settings->getPlotCfgName() : d->name);
  if (media) applyMedia(settings, *media);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setCanonicalMediaName(OdDbPlotSettings* settings, const OdString& canonicalMedia) {
  if (!settings) return eNullObjectPointer;
  const PlotDevice* d = findDevice(settings->getPlotCfgName());
  if (!d) return eInvalidInput;
  const std::optional<PlotMedia> media = findMedia(*d, canonicalMedia);
  if (!media) return eInvalidInput;
  // Same paper at the same size: nothing is written, so the stored margins remain.
  if (keepsStoredPaper(*settings, *media)) return eOk;
  applyMedia(settings, *media);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setPlotOrigin(OdDbPlotSettings* settings, double x, double y) {
  if (!settings) return eNullObjectPointer;
  // Infinite and NaN coordinates are refused; any finite origin, negative included, is accepted.
  if (!isNumber(x) || !isNumber(y)) return eInvalidInput;
  settings->setPlotOrigin(x, y);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setPlotRotation(OdDbPlotSettings* settings, int rotation) {
  if (!settings) return eNullObjectPointer;
  if (rotation < 0 || rotation > 3) return eInvalidInput;
  settings->setPlotRotation(static_cast<OdDbPlotSettings::PlotRotation>(rotation));
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setPlotCentered(OdDbPlotSettings* settings, bool centered) {
  if (!settings) return eNullObjectPointer;
  settings->setPlotCentered(centered);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setPlotType(OdDbPlotSettings* settings, int plotType) {
  if (!settings) return eNullObjectPointer;
  if (plotType < OdDbPlotSettings::kDisplay || plotType > OdDbPlotSettings::kLayout) return eInvalidInput;
  // The model layout has no sheet to plot.
  if (plotType == OdDbPlotSettings::kLayout && settings->modelType()) return eInvalidInput;
  settings->setPlotType(static_cast<OdDbPlotSettings::PlotType>(plotType));
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setPlotWindowArea(OdDbPlotSettings* settings, double xmin, double ymin, double xmax,
                                                      double ymax) {
  if (!settings) return eNullObjectPointer;
  if (!isNumber(xmin) || !isNumber(ymin) || !isNumber(xmax) || !isNumber(ymax)) return eInvalidInput;
  // The corners are normalised, so (10, 5, 0, 0) is stored as (0, 0, 10, 5).
  settings->setPlotWindowArea(std::min(xmin, xmax), std::min(ymin, ymax), std::max(xmin, xmax), std::max(ymin, ymax));
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setPlotViewName(OdDbPlotSettings* settings, const OdString& viewName) {
  if (!settings) return eNullObjectPointer;
  if (!viewName.isEmpty()) {
    OdDbDatabase* db = settings->database();
    // A named view must exist in the view table of the layout's own database. A layout in no
    // database accepts only the empty name, which clears the view.
    auto table = db ? db->getViewTableId().openAs<OdDbViewTable>() : OdSmartPtr<OdDbViewTable>();
    if (!table || !table->has(viewName)) return eInvalidInput;
  }
  settings->setPlotViewName(viewName);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setUseStandardScale(OdDbPlotSettings* settings, bool useStandard) {
  if (!settings) return eNullObjectPointer;
  settings->setUseStandardScale(useStandard);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setCustomPrintScale(OdDbPlotSettings* settings, double numerator,
                                                        double denominator) {
  if (!settings) return eNullObjectPointer;
  if (!isNumber(numerator) || !isNumber(denominator) || numerator <= 0 || denominator <= 0) return eInvalidInput;
  settings->setCustomPrintScale(numerator, denominator);
  // A custom scale switches the layout off the standard scale.
  settings->setUseStandardScale(false);
  return eOk;
}

OdResult PlotSettingsValidatorImpl::setCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& styleSheet) {
  if (!settings) return eNullObjectPointer;
  if (styleSheet.isEmpty()) {
    settings->setCurrentStyleSheet(OdString());
    return eOk;
  }
  for (const OdString& name : plotStyleSheetList()) {
    if (name.iCompare(styleSheet) == 0) {
      // The list's spelling is stored, so asking for "A.CTB" stores "a.ctb" when that is the
      // file's name.
      settings->setCurrentStyleSheet(name);
      return eOk;
    }
  }
  return eInvalidInput;
}

OdResult PlotSettingsValidatorImpl::setStdScaleType(OdDbPlotSettings* settings, int scaleType) {
  if (!settings) return eNullObjectPointer;
  double paper = 1, drawing = 1;
  // An unknown type makes the lookup fail and leaves the layout untouched. The stored factor is
  // paper over drawing, so a type giving paper 1 and drawing 4 stores 0.25.
  if (!odPlotStdScale(scaleType, paper, drawing)) return eInvalidInput;
  settings->setStdScaleType(scaleType);
  settings->setStdScale(paper / drawing);
  settings->setUseStandardScale(true);
  return eOk;
}

std::vector<OdString> PlotSettingsValidatorImpl::plotDeviceList() {
  std::vector<OdString> names;
  for (const PlotDevice& d : devices()) names.push_back(d.name);
  return names;
}

std::vector<OdString> PlotSettingsValidatorImpl::canonicalMediaNameList(const OdDbPlotSettings* settings) {
  std::vector<OdString> names;
  for (const PlotMedia& m : mediaList(settings)) names.push_back(m.canonicalName);
  return names;
}

OdString PlotSettingsValidatorImpl::getLocaleMediaName(const OdDbPlotSettings* settings, int index) {
  const std::vector<PlotMedia> list = mediaList(settings);
  // The index runs over the same list that canonicalMediaNameList returns, including the None
  // device's stored paper.
  if (index < 0 || std::size_t(index) >= list.size()) throw OdError_InvalidIndex();
  return list[std::size_t(index)].localeName;
}

OdString PlotSettingsValidatorImpl::getLocaleMediaName(const OdDbPlotSettings* settings,
                                                       const OdString& canonicalMedia) {
  if (const PlotDevice* d = settings ? findDevice(settings->getPlotCfgName()) : nullptr)
    if (std::optional<PlotMedia> m = findMedia(*d, canonicalMedia)) return m->localeName;
  // An unknown device or media returns the asked name itself instead of throwing.
  return canonicalMedia;
}

std::vector<OdString> PlotSettingsValidatorImpl::plotStyleSheetList() {
  // Returns a copy of the cached list; the folders are read only while the cache is empty.
  if (m_styleSheets) return *m_styleSheets;
  std::vector<OdString> names;
  for (const std::string& folder : styleFolders()) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    // An unreadable folder or a failing step silently ends that folder, and an entry whose kind
    // cannot be read counts as not a regular file.
    for (; !ec && it != end; it.increment(ec)) {
      std::error_code kindError;
      if (!it->is_regular_file(kindError)) continue;
      const std::string name = it->path().filename().string();
      if (!hasStyleSheetExtension(name)) continue;
      OdString od = OdString::fromUtf8(name);
      // A name met again in a later folder, in any case, is dropped, so the first folder's
      // spelling wins.
      if (std::none_of(names.begin(), names.end(), [&](const OdString& n) { return n.iCompare(od) == 0; }))
        names.push_back(od);
    }
  }
  // Sorted without case, matching how names are compared on lookup.
  std::sort(names.begin(), names.end(), [](const OdString& a, const OdString& b) { return a.iCompare(b) < 0; });
  m_styleSheets = names;
  return names;
}

void PlotSettingsValidatorImpl::refreshLists(const OdDbPlotSettings*) {
  // Clearing both caches makes the next device or style sheet query read its source again;
  // pointers found in the old device list no longer point into a live list.
  m_devices.reset();
  m_styleSheets.reset();
}
