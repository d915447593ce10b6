#include "platform/controls/panel.h"

#include <QPainter>

#include "platform/drawing/pixel_lines.h"
#include "platform/drawing/qtext.h"
#include "platform/drawing/text_fit.h"

namespace platform {

TPanel::TPanel(QWidget* parent, std::string_view sjisCaption)
    : QLabel(parent), caption_(sjisCaption) {
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::NoFrame);
  // A panel is button face with button text, whatever the desktop's palette.
  setBackgroundRole(QPalette::Button);
  setForegroundRole(QPalette::ButtonText);
  setText(ToQString(caption_));
}

void TPanel::SetCaption(std::string_view sjis) {
  if (sjis == caption_) return;
  caption_ = sjis;
  setText(ToQString(caption_));
}

void TPanel::paintEvent(QPaintEvent*) {
  // A lowered outer bevel around a raised inner one, each one pixel wide.
  QPainter p(this);
  const QPalette& pal = palette();
  const QColor light = pal.color(QPalette::Light);
  const QColor dark = pal.color(QPalette::Dark);
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  auto bevel = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    DrawPixelLine(p, r.topLeft(), r.topRight(), topLeft);
    DrawPixelLine(p, r.topLeft(), r.bottomLeft(), topLeft);
    DrawPixelLine(p, r.bottomLeft(), r.bottomRight(), bottomRight);
    DrawPixelLine(p, r.topRight(), r.bottomRight(), bottomRight);
  };
  bevel(outer, dark, light);
  bevel(inner, light, dark);
  // Inside the bevels with one pixel to spare; a caption wider than that is
  // narrowed rather than cut or drawn over the bevel.
  p.setPen(pal.color(foregroundRole()));
  DrawFittedText(p, font(), rect().adjusted(3, 3, -3, -3), Qt::AlignCenter, text());
}

}  // namespace platform
