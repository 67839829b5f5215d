/*
 * Builds the thumbnail-size page from fixed dialog-unit rectangles and keeps m_nThumbWidth and
 * m_nThumbHeight in step with two sliders. The sheet creates the page the first time it is shown,
 * calling CreateControls and then OnInitDialog, which loads the members into the sliders. From
 * then on, every slider move writes both members back and redraws the sample cell. A page that is
 * never shown keeps whatever values its members were given.
 */
#include "browser/options/PrgViewPage.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "browser/options/ThumbnailCacheReset.h"

namespace {

QSlider* MakeSlider(Qt::Orientation orientation, unsigned id, QWidget* parent) {
  auto* slider = new QSlider(orientation, parent);
  // The id as object name is what lets GetDlgItem find the slider by number.
  slider->setObjectName(QString::number(id));
  slider->setTickPosition(QSlider::NoTicks);
  // A vertical track bar has its smallest value at the top.
  if (orientation == Qt::Vertical) slider->setInvertedAppearance(true);
  return slider;
}

}  // namespace

CPrgViewPage::CPrgViewPage() : CPropertyPage(IDD, QStringLiteral("보기 설정")) {}

void CPrgViewPage::CreateControls() {
  auto* group = new QGroupBox(QStringLiteral("작게보기(섬네일)"), this);
  group->setGeometry(DialogUnitsToPixels(3, 5, 128, 112));
  m_sampleArea = new QLabel(this);
  m_sampleArea->setObjectName(QString::number(IDC_SAMPLE_AREA));
  m_sampleArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_sampleArea->setGeometry(DialogUnitsToPixels(8, 19, 97, 70));
  m_sliderWidth = MakeSlider(Qt::Horizontal, IDC_SLIDER_WIDTH, this);
  m_sliderWidth->setGeometry(DialogUnitsToPixels(8, 94, 97, 20));
  m_sliderHeight = MakeSlider(Qt::Vertical, IDC_SLIDER_HEIGHT, this);
  m_sliderHeight->setGeometry(DialogUnitsToPixels(109, 19, 16, 70));
  m_sample = new QLabel(this);
  m_sample->setObjectName(QString::number(IDC_SAMPLE));
  m_sample->setAlignment(Qt::AlignCenter);
  m_sample->setFrameShape(QFrame::Box);
  m_sample->setGeometry(DialogUnitsToPixels(25, 40, 62, 31));
  auto* clear = new QPushButton(QStringLiteral("캐쉬파일 삭제"), this);
  clear->setObjectName(QString::number(IDC_DELETE_CACHE));
  clear->setGeometry(DialogUnitsToPixels(136, 5, 69, 14));
  connect(m_sliderWidth, &QSlider::sliderReleased, this, [this] { OnSliderReleased(); });
  connect(m_sliderHeight, &QSlider::sliderReleased, this, [this] { OnSliderReleased(); });
  connect(clear, &QPushButton::clicked, this, [this] { OnDeleteCache(); });
}

bool CPrgViewPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Ranges go in before the values because a QSlider starts with the range 0..99, so setting 184
  // first would clamp it to 99.
  m_sliderHeight->setRange(40, 84);
  m_sliderWidth->setRange(80, 184);
  m_sliderHeight->setValue(m_nThumbHeight);
  m_sliderWidth->setValue(m_nThumbWidth);
  UpdateSample();
  // A slider moved by the keyboard or a click on its track counts as much as a drag.
  connect(m_sliderWidth, &QSlider::valueChanged, this, [this] { OnSliderReleased(); });
  connect(m_sliderHeight, &QSlider::valueChanged, this, [this] { OnSliderReleased(); });
  return true;
}

void CPrgViewPage::OnSliderReleased() {
  m_nThumbWidth = m_sliderWidth->value();
  m_nThumbHeight = m_sliderHeight->value();
  UpdateSample();
}

void CPrgViewPage::UpdateSample() {
  const int aw = m_sampleArea->width();
  const int ah = m_sampleArea->height();
  // The cell is scaled against the largest slider values, so a 184 x 84 cell fills the area. With
  // an area 194 pixels wide and a width of 92, sw is 194 * 92 / 184 = 97, and the cell's left edge
  // sits (194 - 97) / 2 + 2 = 50 pixels into the area.
  const int sw = aw * m_nThumbWidth / 184;
  const int sh = ah * m_nThumbHeight / 84;
  const QPoint a = m_sampleArea->pos();
  m_sample->setGeometry(a.x() + (aw - sw) / 2 + 2, a.y() + (ah - sh) / 2 + 2, sw, sh);
  m_sample->setText(QStringLiteral("%1 x %2").arg(m_nThumbWidth).arg(m_nThumbHeight));
  m_sample->update();
}

void CPrgViewPage::OnDeleteCache() { ResetThumbnailCache(); }

CPrgPlotPage::CPrgPlotPage() : CPropertyPage(0, QString()) {}
