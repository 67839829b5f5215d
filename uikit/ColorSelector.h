#pragma once

#include <QPushButton>
#include <functional>

// A button showing a colour swatch; clicking asks for another colour.
class CColorSelector : public QPushButton {
  Q_OBJECT
public:
  explicit CColorSelector(QWidget* parent = nullptr);
  // 0x00BBGGRR.
  void SelectColor(unsigned color);
  unsigned GetColor() const { return m_nColor; }

  // Asks the user for a colour; false when cancelled. Replaceable for tests.
  using ColorChooser = std::function<bool(unsigned& color, QWidget* parent)>;
  static void SetColorChooser(ColorChooser chooser);

signals:
  void colorChanged(unsigned color);

private:
  void Choose();
  void UpdateSwatch();
  unsigned m_nColor = 0;
};
