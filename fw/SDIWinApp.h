#pragma once

#include "fw/WinApp.h"

class CSDIDocTemplate;
class QWidget;

// An application with several single-document templates, found by their views.
class CSDIWinApp : public CWinApp {
  DECLARE_DYNAMIC(CSDIWinApp)
public:
  CSDIWinApp();
  CSDIDocTemplate* FindTemplateByView(const QWidget* view) const;
  // The first template whose view is of the class or of a class derived from it.
  CSDIDocTemplate* FindTemplateByViewClass(const CRuntimeClass* viewClass) const;
  CSDIDocTemplate* GetFirstTemplate() const;
};
