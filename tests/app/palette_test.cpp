// Every control follows the desktop's palette: with a dark palette set on the
// application, the form, the panels and the grid show its button face, the
// number fields, the edit and the memo its window colours, the grid's current
// cell and selections its highlight, and no pixel of any page stays white.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/form_fixture.h"

namespace {

// Each role its own colour, so a pixel tells which role painted it.
QPalette DarkPalette() {
  QPalette p = QApplication::palette();
  const struct {
    QPalette::ColorRole role;
    QColor colour;
  } roles[] = {
      {QPalette::Window, {60, 20, 20}},
      {QPalette::WindowText, {230, 190, 190}},
      {QPalette::Button, {40, 44, 52}},
      {QPalette::ButtonText, {210, 220, 180}},
      {QPalette::Base, {16, 32, 24}},
      {QPalette::AlternateBase, {24, 40, 32}},
      {QPalette::Text, {180, 240, 200}},
      {QPalette::Highlight, {20, 80, 150}},
      {QPalette::HighlightedText, {250, 250, 200}},
      {QPalette::Light, {90, 94, 102}},
      {QPalette::Midlight, {70, 74, 82}},
      {QPalette::Mid, {30, 33, 40}},
      {QPalette::Dark, {100, 60, 100}},
      {QPalette::Shadow, {5, 5, 8}},
      {QPalette::BrightText, {240, 120, 120}},
      {QPalette::PlaceholderText, {120, 120, 120}},
      {QPalette::ToolTipBase, {30, 30, 30}},
      {QPalette::ToolTipText, {220, 220, 220}},
  };
  for (const auto& r : roles) p.setColor(r.role, r.colour);  // every colour group
  return p;
}

class DarkPaletteTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    light_ = QApplication::palette();
    QApplication::setPalette(DarkPalette());
  }
  void TearDown() override {
    FormTest::TearDown();
    QApplication::setPalette(light_);
  }

  // The form as the screen shows it, with one page up.
  QImage Shot(TForm1& form, int page) {
    form.Notebook1->SetPageIndex(page);
    return form.grab().toImage();
  }

  static QColor Role(QPalette::ColorRole role) { return DarkPalette().color(role); }

  QPalette light_;
};

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
         std::abs(a.blue() - b.blue()) <= 8;
}

// Whether any pixel of `area` (form coordinates) has about that colour: a
// glyph's stems are drawn in its full text colour.
bool Shows(const QImage& shot, QRect area, QColor colour) {
  area &= shot.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (Near(shot.pixelColor(x, y), colour)) return true;
    }
  }
  return false;
}

QRect InForm(QWidget* widget, QRect rect) {
  return {widget->mapTo(widget->window(), rect.topLeft()), rect.size()};
}

QPoint InForm(QWidget* widget, QPoint point) { return widget->mapTo(widget->window(), point); }

// The white pixels of a shot, as "x,y" for a failure message (at most a few).
std::vector<std::string> WhitePixels(const QImage& shot) {
  std::vector<std::string> found;
  for (int y = 0; y < shot.height() && found.size() < 5; ++y) {
    for (int x = 0; x < shot.width() && found.size() < 5; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.red() >= 250 && c.green() >= 250 && c.blue() >= 250) {
        found.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  return found;
}

// A place on one page and the palette role it must show: a background's
// single pixel, or an area in which a text's full colour must appear.
struct Probe {
  const char* name;
  int page;
  QWidget* widget;
  QRect area;  // in the widget
  QPalette::ColorRole role;
};

QRect Pixel(QPoint point) { return {point, QSize(1, 1)}; }

TEST_F(DarkPaletteTest, BackgroundsTakeTheirRoles) {
  TForm1& form = Open();
  form.show();
  const QRect current = form.Calendar1->CellRect(form.Calendar1->Core().CurrentColumn(),
                                                 form.Calendar1->Core().CurrentRow());
  const QRect header = form.Calendar1->CellRect(0, 0);
  const Probe spots[] = {
      {"grid cell", 0, form.Calendar1, Pixel(header.topLeft() + QPoint(3, 3)), QPalette::Button},
      {"grid line", 0, form.Calendar1, Pixel(QPoint(header.right() + 1, 3)), QPalette::Dark},
      // Outside today's frame, which starts three pixels in.
      {"grid's current cell", 0, form.Calendar1, Pixel(current.topLeft() + QPoint(2, 2)),
       QPalette::Highlight},
      {"panel under the grid", 0, form.Panel1, Pixel(QPoint(4, 50)), QPalette::Button},
      {"month caption panel", 0, form.Panel2, Pixel(QPoint(4, 12)), QPalette::Button},
      {"edit", 0, form.Edit1, Pixel(QPoint(form.Edit1->width() - 6, 13)), QPalette::Base},
      {"year field", 1, form.SpinEdit1, Pixel(QPoint(3, 3)), QPalette::Base},
      {"month field beside its digit", 1, form.SpinEdit2, Pixel(QPoint(30, 14)), QPalette::Base},
      {"birth day field", 1, form.SpinEdit6, Pixel(QPoint(30, 14)), QPalette::Base},
      {"age page", 1, form.Notebook1, Pixel(QPoint(300, 290)), QPalette::Button},
      {"result panel", 1, form.Panel9, Pixel(QPoint(4, 4)), QPalette::Button},
      {"settings page", 2, form.Notebook1, Pixel(QPoint(120, 40)), QPalette::Button},
      {"memo", 4, form.Memo1->viewport(), Pixel(QPoint(150, 150)), QPalette::Base},
  };
  for (const Probe& spot : spots) {
    const QImage shot = Shot(form, spot.page);
    const QColor seen = shot.pixelColor(InForm(spot.widget, spot.area.topLeft()));
    EXPECT_EQ(seen, Role(spot.role)) << spot.name << ": " << seen.name().toStdString();
  }
}

TEST_F(DarkPaletteTest, TextsTakeTheirRoles) {
  TForm1& form = Open();
  form.show();
  form.Edit1->setText(QStringLiteral("2024年5月15日(水)"));
  const platform::CalendarCore& grid = form.Calendar1->Core();
  const Probe texts[] = {
      {"weekday header", 0, form.Calendar1, form.Calendar1->CellRect(3, 0), QPalette::ButtonText},
      {"current day", 0, form.Calendar1,
       form.Calendar1->CellRect(grid.CurrentColumn(), grid.CurrentRow()),
       QPalette::HighlightedText},
      {"month caption", 0, form.Panel2, form.Panel2->rect(), QPalette::ButtonText},
      {"edit", 0, form.Edit1, form.Edit1->rect(), QPalette::Text},
      {"year field", 1, form.SpinEdit1, form.SpinEdit1->rect(), QPalette::Text},
      {"age panel", 1, form.Panel6, form.Panel6->rect(), QPalette::ButtonText},
      {"memo", 4, form.Memo1->viewport(), QRect(0, 0, 60, 60), QPalette::Text},
  };
  for (const Probe& t : texts) {
    const QImage shot = Shot(form, t.page);
    EXPECT_TRUE(Shows(shot, InForm(t.widget, t.area), Role(t.role))) << t.name;
  }
}

TEST_F(DarkPaletteTest, SelectedTextIsHighlighted) {
  TForm1& form = Open();
  form.show();
  form.Edit1->setText(QStringLiteral("2024年5月15日(水)"));
  form.Edit1->selectAll();
  form.SpinEdit1->Editor()->selectAll();
  const QImage calendar = Shot(form, 0);
  EXPECT_TRUE(Shows(calendar, InForm(form.Edit1, form.Edit1->rect()), Role(QPalette::Highlight)));
  EXPECT_TRUE(
      Shows(calendar, InForm(form.Edit1, form.Edit1->rect()), Role(QPalette::HighlightedText)));
  const QImage age = Shot(form, 1);
  EXPECT_TRUE(
      Shows(age, InForm(form.SpinEdit1, form.SpinEdit1->rect()), Role(QPalette::Highlight)));
}

TEST_F(DarkPaletteTest, NoPageKeepsAWhitePixel) {
  TForm1& form = Open();
  form.show();
  for (int page : {0, 1, 2, 4}) {
    EXPECT_EQ(WhitePixels(Shot(form, page)), std::vector<std::string>{}) << "page " << page;
  }
}

}  // namespace
