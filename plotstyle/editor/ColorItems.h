#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "kit/base/OdAciPalette.h"
#include "kit/ps/OdPsPlotStyle.h"

// One entry of the Form View page's colour list: a colour, its swatch and its name.
class CColorItem {
public:
  // A copy of the template filled with the colour, with the name (at most 24 bytes).
  CColorItem(const QImage& templateBitmap, ODCOLORREF color, const QString& name);
  // "Custom Color" of that colour.
  CColorItem(const QImage& templateBitmap, ODCOLORREF color);
  // The picture of an editor bitmap, 13 x 13; no colour.
  CColorItem(int bitmapId, const QString& name);

  ODCOLORREF GetColor() const { return m_color; }
  bool HasColor() const { return m_bHasColor; }
  const QImage& GetSwatch() const { return m_swatch; }
  const QString& GetName() const { return m_name; }

private:
  ODCOLORREF m_color = 0;
  bool m_bHasColor = false;
  QImage m_swatch;
  QString m_name;
};

using CColorItemArray = std::vector<CColorItem*>;

// The colour state of one style: which shared entry shows its colour, or its own custom entry.
class CColorItemList {
public:
  CColorItemList(const OdPsPlotStylePtr& style, const CColorItemArray* items);
  ~CColorItemList();
  CColorItemList(const CColorItemList&) = delete;
  CColorItemList& operator=(const CColorItemList&) = delete;

  // The first named entry ("Use object color" .. "Black") of that colour, or -1.
  int FindColor(ODCOLORREF color) const;
  // Only the named entries are accepted; the custom entry goes unless keepCustom.
  bool SelectIndex(int index, bool keepCustom);
  bool SetColor(ODCOLORREF color);
  // 0xC2RRGGBB: the colour as the style's record holds it.
  std::uint32_t GetColor() const;
  void DeleteCustom();

  OdPsPlotStylePtr GetStyle() const { return m_pStyle; }
  CColorItem* GetCustom() const { return m_pCustom; }
  int GetSelectedIndex() const { return m_nSelected; }

private:
  void MakeCustom(ODCOLORREF color);

  OdPsPlotStylePtr m_pStyle;
  const CColorItemArray* m_pItems = nullptr;
  CColorItem* m_pCustom = nullptr;
  int m_nSelected = -1;
};

// The shared entries in list order: "Use object color", "Red" .. "Black", "Select true color...".
CColorItemArray BuildColorItems();
// Entry 0 without a swatch, the others with theirs; entry 0 selected.
class CBitmapComboBox;
void FillColorCombo(CBitmapComboBox& combo, const CColorItemArray& items);
