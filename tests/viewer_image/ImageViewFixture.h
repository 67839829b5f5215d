#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "browser/TessaryDoc.h"
#include "fw/Profile.h"
#include "viewer/image/ImagePreView.h"

// An image view of a given client size with its own document and settings file, off any frame.
class ImageViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    CProfile::SetFileForTesting(m_dir.filePath("Tessary.conf"));
    m_doc.AddView(&m_view);
    m_view.m_pDocument = &m_doc;
    m_view.resize(200, 100);
  }
  void TearDown() override {
    m_doc.RemoveView(&m_view);
    m_view.m_pDocument = nullptr;
    CProfile::SetFileForTesting(QString());
    CImagePreView::SetFolderSource(CImagePreView::FolderSource());
    CImagePreView::SetSaveDialogRunner(CImagePreView::SaveDialogRunner());
  }

  // A solid image of that size shown in the view as its raster image.
  void ShowRaster(int w, int h, QColor color = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    m_view.ResetImage();
    ASSERT_TRUE(m_view.m_image.CreateFromHBITMAP(image));
  }

  // What a paint of the view's client area shows.
  QImage Paint() {
    QImage out(m_view.size(), QImage::Format_RGB32);
    out.fill(Qt::magenta);
    QPainter painter(&out);
    m_view.OnDraw(&painter);
    painter.end();
    return out;
  }

  QTemporaryDir m_dir;
  CTessaryDoc m_doc;
  CImagePreView m_view;
};
