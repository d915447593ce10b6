#include "platform/drawing/appearance.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <vector>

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

// Two family names as fontconfig compares them when it lists fonts by name:
// blanks left out, ASCII letters in either case.
bool SameName(const char* a, const char* b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  for (;;) {
    while (*a == ' ') ++a;
    while (*b == ' ') ++b;
    if (*a == '\0' || *b == '\0') return *a == *b;
    if (lower(static_cast<unsigned char>(*a)) != lower(static_cast<unsigned char>(*b))) {
      return false;
    }
    ++a;
    ++b;
  }
}

// The family names of every installed font for Japanese, each font's names
// in fontconfig's order (the localized one first in a Japanese locale), from
// one fontconfig list: every face of a FaceChoice is one, and one list of
// them costs a third of listing the fonts of three names one by one (a walk
// over every installed font each, some 2,500 on a desktop). Made once.
const std::vector<std::vector<std::string>>& JapaneseFonts() {
  static const std::vector<std::vector<std::string>> fonts = [] {
    std::vector<std::vector<std::string>> listed;
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcLangSet* japanese = FcLangSetCreate();
    FcLangSetAdd(japanese, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern.get(), FC_LANG, japanese);
    FcLangSetDestroy(japanese);
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
    std::unique_ptr<FcFontSet, FontSetDeleter> set(
        FcFontList(nullptr, pattern.get(), objects.get()));
    for (int i = 0; set && i < set->nfont; ++i) {
      std::vector<std::string> names;
      FcChar8* name = nullptr;
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &name) == FcResultMatch;
           ++n) {
        names.emplace_back(reinterpret_cast<const char*>(name));
      }
      if (!names.empty()) listed.push_back(std::move(names));
    }
    return listed;
  }();
  return fonts;
}

// The name an installed face answering to `name` (any of its names) is listed
// under, by Qt too: the first family name fontconfig gives, which in a
// Japanese locale is the localized one. Empty when none is installed. The
// fonts are taken in the order of fontconfig's list, so the face found is the
// one a list of that name alone gives first.
QString ListedName(const char* name) {
  for (const std::vector<std::string>& names : JapaneseFonts()) {
    for (const std::string& listed : names) {
      if (SameName(listed.c_str(), name)) return QString::fromStdString(names.front());
    }
  }
  return {};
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
// no field of the page the window opens on does before the first frame. The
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
