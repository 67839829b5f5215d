#pragma once

struct CRuntimeClass;

// The view classes of the three document templates: file list, image, drawing.
const CRuntimeClass* FileListViewClass();
const CRuntimeClass* ImageViewClass();
const CRuntimeClass* DrawingViewClass();
