#include "app/ViewClasses.h"

#include "browser/list/TessaryView.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/image/ImagePreView.h"

// Each place takes its real view class here once that view exists.
const CRuntimeClass* FileListViewClass() { return RUNTIME_CLASS(CTessaryView); }
const CRuntimeClass* ImageViewClass() { return RUNTIME_CLASS(CImagePreView); }
const CRuntimeClass* DrawingViewClass() { return RUNTIME_CLASS(CADwgViewerView); }
