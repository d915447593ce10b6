#include "platform/drawing/appearance.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QStringList>
#include <array>
#include <memory>

namespace platform {
namespace {

// The faces the window was designed for and what stands in for each where it
// is missing, best first. The order follows the line metrics, which decide
// whether a text fits its control: IPA's Gothics have the design faces' em
// metrics and widths (metric-compatible), Takao's are IPA's with another name
// and IPAex Gothic is IPA's successor with the same ascent and descent; VL
// Gothic is a little shorter, Noto Sans CJK (the GNOME and KDE desktops' CJK
// face) a good deal taller, so it comes last. A face is found by any of its
// names, English or localized, since fontconfig lists the localized one first
// in a Japanese locale.
struct FaceChoice {
  const char* design;  // the design face's own (localized) name
  // The design face's names, localized and English, then the substitutes.
  std::array<const char*, 8> names;
};

constexpr FaceChoice kGothic{"ＭＳ Ｐゴシック",
                             {"ＭＳ Ｐゴシック", "MS PGothic", "IPAPGothic", "IPAGothic",
                              "TakaoPGothic", "IPAexGothic", "VL PGothic", "Noto Sans CJK JP"}};

// The fixed-pitch face, for digits: all of one width, as in the design face,
// so a four-digit year fits its field. IPAex Gothic (proportional kana, digits
// of one width) is there for a machine with no other Japanese face.
constexpr FaceChoice kFixedPitch{"ＭＳ ゴシック",
                                 {"ＭＳ ゴシック", "MS Gothic", "IPAGothic", "TakaoGothic",
                                  "VL Gothic", "Noto Sans Mono CJK JP", "IPAexGothic", nullptr}};

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// The name an installed face answering to `name` (any of its names) is listed
// under, by Qt too: the first family name fontconfig gives, which in a
// Japanese locale is the localized one. Empty when none is installed. One
// fontconfig list of the fonts having that name: no sort, and nothing listed
// but those fonts.
QString ListedName(const char* name) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
      FcFontList(nullptr, pattern.get(), objects.get()));
  FcChar8* first = nullptr;
  if (!fonts || fonts->nfont == 0 ||
      FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &first) != FcResultMatch) {
    return {};
  }
  return QString::fromUtf8(reinterpret_cast<const char*>(first));
}

// The family a font for `choice` is asked for: the design face or its first
// installed substitute, under its listed name. Asking Qt for a listed family
// finds it at once; asking for one it does not list (a missing face, or an
// installed one by another of its names) makes every font load first miss it
// and run the fallback search, which sorts every installed font. With none of
// them installed the design face itself is asked for, and Qt's own fallback
// decides.
QString InstalledFamily(const FaceChoice& choice) {
  for (const char* name : choice.names) {
    if (name == nullptr) break;
    if (QString listed = ListedName(name); !listed.isEmpty()) return listed;
  }
  return QString::fromUtf8(choice.design);
}

const QString& Gothic() {
  static const QString family = InstalledFamily(kGothic);
  return family;
}

// Looked up when a number field first takes its digits' font, not at start:
// no field of the page the window opens on does before the first frame, and
// each name tried is a fontconfig list over every installed font. The
// fixed-pitch design face stands for its substitute from then on.
const QString& FixedPitch() {
  static const QString family = [] {
    QString found = InstalledFamily(kFixedPitch);
    QFont::insertSubstitution(QString::fromUtf8(kFixedPitch.design), found);
    return found;
  }();
  return family;
}

}  // namespace

QString GothicFamily() { return Gothic(); }

QFont DigitFont(int pixelHeight) {
  QFont font(FixedPitch());
  font.setPixelSize(pixelHeight);
  font.setStyleHint(QFont::Monospace);
  // The design face's digits are half an em wide; IPA's are nearly two thirds
  // of one, so that a four-digit year would not fit its field. Wider digits
  // are narrowed to half an em, keeping their height.
  const qreal digit = QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'));
  const qreal halfEm = pixelHeight / 2.0;
  if (digit > halfEm + 0.5) font.setStretch(static_cast<int>(100.0 * halfEm / digit));
  return font;
}

QFont GothicFont(int pixelHeight) {
  QFont font(Gothic());
  font.setPixelSize(pixelHeight);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void InstallAppearance() {
  // fontconfig knows no alias for the design faces; the installed substitute
  // stands in for each wherever it is asked for by name (the fixed-pitch
  // face's from its first use, see FixedPitch).
  QFont::insertSubstitution(QString::fromUtf8(kGothic.design), Gothic());
  QApplication::setFont(GothicFont(kFontPixelHeight));
}

}  // namespace platform
