#include "platform/appearance.h"

#include <QApplication>
#include <QStringList>

namespace platform {
namespace {

// The face the window was designed for, written in full-width letters.
const QString& DesignFace() {
  static const QString face = QString::fromUtf8("ＭＳ Ｐゴシック");
  return face;
}

const QString& FixedPitchFace() {
  static const QString face = QString::fromUtf8("ＭＳ ゴシック");
  return face;
}

}  // namespace

QFont DigitFont(int pixelHeight) {
  QFont font(FixedPitchFace());
  font.setPixelSize(pixelHeight);
  font.setStyleHint(QFont::Monospace);
  return font;
}

QFont GothicFont(int pixelHeight) {
  QFont font(DesignFace());
  font.setPixelSize(pixelHeight);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void InstallAppearance() {
  // fontconfig knows no alias for the design face; IPAPGothic has its metrics.
  QFont::insertSubstitutions(DesignFace(), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                                            QStringLiteral("Noto Sans CJK JP"),
                                            QStringLiteral("VL PGothic"),
                                            QStringLiteral("TakaoPGothic")});
  QFont::insertSubstitutions(FixedPitchFace(), {QStringLiteral("IPAGothic"),
                                                QStringLiteral("Noto Sans Mono CJK JP"),
                                                QStringLiteral("VL Gothic"),
                                                QStringLiteral("TakaoGothic")});
  QApplication::setFont(GothicFont(19));
}

}  // namespace platform
