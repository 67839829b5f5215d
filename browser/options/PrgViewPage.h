#pragma once

#include "fw/PropertySheet.h"

class QLabel;
class QSlider;

// Page 136 "보기 설정": the thumbnail cell size by two sliders, a sample cell drawn to scale in a
// 184 x 84 area, and the button that empties the thumbnail cache.
class CPrgViewPage : public CPropertyPage {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 136;
  static constexpr unsigned IDC_SLIDER_WIDTH = 1009;
  static constexpr unsigned IDC_SLIDER_HEIGHT = 1010;
  static constexpr unsigned IDC_SAMPLE_AREA = 1011;
  static constexpr unsigned IDC_SAMPLE = 1012;
  static constexpr unsigned IDC_DELETE_CACHE = 1022;

  CPrgViewPage();

  void CreateControls() override;
  bool OnInitDialog() override;
  // The sliders' values become the size whenever a slider moves.
  void OnSliderReleased();
  void UpdateSample();
  void OnDeleteCache();

  int m_nThumbWidth = 184;
  int m_nThumbHeight = 84;
  QSlider* m_sliderWidth = nullptr;
  QSlider* m_sliderHeight = nullptr;
  QLabel* m_sample = nullptr;
  QLabel* m_sampleArea = nullptr;
};

// An empty page that the sheet makes and never shows.
class CPrgPlotPage : public CPropertyPage {
  Q_OBJECT
public:
  CPrgPlotPage();
  void CreateControls() override {}
};
