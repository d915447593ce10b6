#include "platform/appearance.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace platform {
namespace {

// The faces the window was designed for, written in full-width letters (their
// localized names), and the English names the same fonts are listed under.
const QString& DesignFace() {
  static const QString face = QString::fromUtf8("ＭＳ Ｐゴシック");
  return face;
}

const QString& FixedPitchFace() {
  static const QString face = QString::fromUtf8("ＭＳ ゴシック");
  return face;
}

// The substitutes, best first: IPAPGothic and IPAGothic have the design
// faces' metrics.
QStringList DesignSubstitutes() {
  return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
          QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
          QStringLiteral("TakaoPGothic")};
}

QStringList FixedPitchSubstitutes() {
  return {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
          QStringLiteral("VL Gothic"), QStringLiteral("TakaoGothic")};
}

// The family a font for `face` is asked for: the face itself or, when it is
// not installed, its first installed substitute, picked once. Asking Qt for an
// installed family finds it at once; asking for a missing one makes every
// font load (each size and each script) first miss it and have fontconfig
// sort every installed font for fallbacks before the substitutes are tried.
// With none of them installed the face itself is asked for, and Qt's own
// fallback decides.
QString InstalledFamily(const QString& face, const QString& englishName,
                        const QStringList& substitutes) {
  const QStringList installed = QFontDatabase::families();
  QStringList candidates{face, englishName};
  candidates += substitutes;
  for (const QString& candidate : candidates) {
    if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
  }
  return face;
}

const QString& GothicFamily() {
  static const QString family =
      InstalledFamily(DesignFace(), QStringLiteral("MS PGothic"), DesignSubstitutes());
  return family;
}

const QString& FixedPitchFamily() {
  static const QString family =
      InstalledFamily(FixedPitchFace(), QStringLiteral("MS Gothic"), FixedPitchSubstitutes());
  return family;
}

}  // namespace

QFont DigitFont(int pixelHeight) {
  QFont font(FixedPitchFamily());
  font.setPixelSize(pixelHeight);
  font.setStyleHint(QFont::Monospace);
  return font;
}

QFont GothicFont(int pixelHeight) {
  QFont font(GothicFamily());
  font.setPixelSize(pixelHeight);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void InstallAppearance() {
  // fontconfig knows no alias for the design faces; the substitutes stand in
  // for them wherever they are asked for by name.
  QFont::insertSubstitutions(DesignFace(), DesignSubstitutes());
  QFont::insertSubstitutions(FixedPitchFace(), FixedPitchSubstitutes());
  QApplication::setFont(GothicFont(kFontPixelHeight));
}

}  // namespace platform
