// The random walk's actions: real key, mouse, wheel and input-method events on
// the window's controls, each checking what the rules say that one action
// does. The checks every action shares are in random_walk_test.cpp.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QWheelEvent>
#include <optional>
#include <sstream>
#include <string>

#include "app/random_walk.h"
#include "daterules/era.h"
#include "platform/qtext.h"
#include "settings/settings.h"
#include "text/integer.h"

namespace walk {
namespace {

using namespace text::literals;

// A key on a focused number field.
struct FieldKey {
  // The name ends up in the description TypeKey returns and labels its failed checks, so it should
  // tell the rows apart: "x" and "X" share one Qt key.
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  char typed;    // the character it types, 0 for an editing key
  bool refused;  // the field refuses it: the text stays
  int step;      // +1 / −1 for the arrow keys
};
// One row decides which checks TypeKey makes. A character that is not refused, such as "+", is
// checked against the predicted text; a refused row, Return and Enter included, must leave the
// text alone; a row with a step is checked against the stepped value. Rows with none of these,
// such as Backspace or Ctrl+Z, are only sent, and TypeKey expects nothing particular of them.
const FieldKey kFieldKeys[] = {
    {"+", Qt::Key_Plus, {}, '+', false, 0},
    {"-", Qt::Key_Minus, {}, '-', false, 0},
    {".", Qt::Key_Period, {}, '.', false, 0},  // the Japanese locale's decimal separator
    {"a", Qt::Key_A, {}, 'a', true, 0},
    {"x", Qt::Key_X, {}, 'x', true, 0},
    {"X", Qt::Key_X, {}, 'X', true, 0},
    {"$", Qt::Key_Dollar, {}, '$', true, 0},
    {"space", Qt::Key_Space, {}, ' ', true, 0},
    {",", Qt::Key_Comma, {}, ',', true, 0},
    {"e", Qt::Key_E, {}, 'e', true, 0},
    {"Return", Qt::Key_Return, {}, 0, true, 0},
    {"Enter", Qt::Key_Enter, Qt::KeypadModifier, 0, true, 0},
    {"Backspace", Qt::Key_Backspace, {}, 0, false, 0},
    {"Delete", Qt::Key_Delete, {}, 0, false, 0},
    {"Left", Qt::Key_Left, {}, 0, false, 0},
    {"Right", Qt::Key_Right, {}, 0, false, 0},
    {"Home", Qt::Key_Home, {}, 0, false, 0},
    {"End", Qt::Key_End, {}, 0, false, 0},
    {"Shift+Left", Qt::Key_Left, Qt::ShiftModifier, 0, false, 0},
    {"Shift+Home", Qt::Key_Home, Qt::ShiftModifier, 0, false, 0},
    {"Shift+End", Qt::Key_End, Qt::ShiftModifier, 0, false, 0},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 0, false, 0},
    {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 0, false, 0},
    {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 0, false, 0},
    {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, 0, false, 0},
    {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, 0, false, 0},
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, 0, false, 0},
    {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, 0, false, 0},
    {"Escape", Qt::Key_Escape, {}, 0, false, 0},
    {"Tab", Qt::Key_Tab, {}, 0, false, 0},
    {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0, false, 0},
    {"Up", Qt::Key_Up, {}, 0, false, +1},
    {"Down", Qt::Key_Down, {}, 0, false, -1},
};

// Input-method commits into a number field; refused characters are dropped.
const char* const kFieldCommits[] = {"7", "12", "-3", "1a", "５", "٣", "x1", "1.5"};

// Texts put on the clipboard before a paste, besides generated numbers.
const char* const kPastes[] = {
    "", "0", "7", "12", "13", "31", "32", "-1", "+5", " 5", "  1999", "5 ", "-0", "0012",
    "$7D0", "$FFFFFFFF", "x1F", "X1f", "0x0C", "0X7FFFFFFF", "x80000000", "$100000000", "$",
    "0x", "x-1", "-$5", "2147483647", "2147483648", "-2147483648", "-2147483649",
    "99999999999999999999", "1.5", "1,5", "1e3", "-", "+", "+-1", "abc", "１２", "٣", "−5",
    "2024年", "12\n", "\t3", "1\xC2\xA0", "😀",
};

// A key on the focused month grid and the cell it moves to from (column, row).
struct GridKey {
  // Goes into the description and the failure messages of PressGridKey.
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // Selects the check on the day: MovesTo names an exact target cell, KeepsDay wants the same day,
  // KeepsColumn only the same column, and Any checks no day. Year and month must stay the same
  // under all four.
  enum Effect { MovesTo, KeepsDay, KeepsColumn, Any } effect;
  // Both functions map the old position to the new one. They are null in the rows that are not
  // MovesTo, so they may be called only for that effect.
  int (*column)(int c);
  int (*row)(int r);
};
// These helpers do not clamp. Left from column 0 gives column -1, which shows no day, and
// PressGridKey then expects the day to stay as it was.
int Same(int v) { return v; }
int Less(int v) { return v - 1; }
int More(int v) { return v + 1; }
int FirstColumn(int) { return 0; }
int LastColumn(int) { return 6; }
// Row 0 holds the weekday headings, which DoubleClickGrid reads, so the days start at row 1.
int FirstRow(int) { return 1; }
int LastRow(int) { return 6; }
// A target cell may be blank: Ctrl+Home aims at column 0 of row 1, and when the month starts later
// in that week the expected day is the old one.
const GridKey kGridKeys[] = {
    {"Left", Qt::Key_Left, {}, GridKey::MovesTo, Less, Same},
    {"Right", Qt::Key_Right, {}, GridKey::MovesTo, More, Same},
    {"Up", Qt::Key_Up, {}, GridKey::MovesTo, Same, Less},
    {"Down", Qt::Key_Down, {}, GridKey::MovesTo, Same, More},
    {"Home", Qt::Key_Home, {}, GridKey::MovesTo, FirstColumn, Same},
    {"End", Qt::Key_End, {}, GridKey::MovesTo, LastColumn, Same},
    {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, GridKey::MovesTo, FirstColumn, FirstRow},
    {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, GridKey::MovesTo, LastColumn, LastRow},
    {"Ctrl+PageUp", Qt::Key_PageUp, Qt::ControlModifier, GridKey::MovesTo, Same, FirstRow},
    {"Ctrl+PageDown", Qt::Key_PageDown, Qt::ControlModifier, GridKey::MovesTo, Same, LastRow},
    {"PageUp", Qt::Key_PageUp, {}, GridKey::KeepsColumn, nullptr, nullptr},
    {"PageDown", Qt::Key_PageDown, {}, GridKey::KeepsColumn, nullptr, nullptr},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, GridKey::Any, nullptr, nullptr},
    {"Shift+Down", Qt::Key_Down, Qt::ShiftModifier, GridKey::Any, nullptr, nullptr},
    {"a", Qt::Key_A, {}, GridKey::KeepsDay, nullptr, nullptr},
    {"Space", Qt::Key_Space, {}, GridKey::KeepsDay, nullptr, nullptr},
    {"Return", Qt::Key_Return, {}, GridKey::KeepsDay, nullptr, nullptr},
    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, GridKey::KeepsDay, nullptr, nullptr},
    {"Escape", Qt::Key_Escape, {}, GridKey::KeepsDay, nullptr, nullptr},
};

// These are plain ASCII because they are sent as key clicks; the Japanese texts and the emoji
// below go in as input-method commits instead.
const char* const kEdit1Typed[] = {"15", "abc", "2024/05/15", "(", " ", "-"};
const char* const kEdit1Commits[] = {"日", "水曜日", "２０２４年", "〒", "😀"};

// A text as a description shows it: control characters escaped.
std::string Quoted(const QString& s) {
  // The loop runs over UTF-8 bytes, so a Japanese character passes through as its several bytes
  // and comes out unchanged.
  std::string out = "\"";
  for (char c : s.toUtf8()) {
    // The cast matters where char is signed: the bytes of non-ASCII characters would be negative
    // there, compare below 0x20 and be escaped.
    if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      // The high four bits come first, then the low four: a line feed, 0x0A, becomes \x0A and a
      // tab \x09.
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Returns a copy of the date, so a value taken before an action can be compared with the grid
// afterwards.
Ymd DateOf(const platform::TCalendar& grid) { return {grid.Year(), grid.Month(), grid.Day()}; }

// Delivers the text as a finished composition, without key events or preedit text. sendEvent
// returns after the target has handled the event, so the stack object lives long enough and the
// result can be read at once.
void Commit(QWidget* target, const char* utf8) {
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf8(utf8));
  QApplication::sendEvent(target, &event);
}

// The edit's text once `inserted` replaces its selection or goes in at the
// caret; nothing when the edit's length limit would cut it.
std::optional<QString> AfterInsert(const QLineEdit* edit, const QString& inserted) {
  // Reads the text, selection and caret as they are now, so it has to be called before the input
  // is sent.
  QString text = edit->text();
  const QString selected = edit->selectedText();
  // The selection goes away first, so its length is taken off. With a limit of 4, replacing "99"
  // in "1999" by "123" would need 4 - 2 + 3 = 5 characters, and no prediction is made.
  if (text.size() - selected.size() + inserted.size() > edit->maxLength()) return std::nullopt;
  if (edit->hasSelectedText()) {
    // For example "1985" with "98" selected, replaced by "7", gives "175".
    text.replace(edit->selectionStart(), selected.size(), inserted);
  } else {
    text.insert(edit->cursorPosition(), inserted);
  }
  return text;
}

// Two shortcuts for the same paste. The caller puts the text on the clipboard beforehand.
void Paste(QWidget* editor, bool shiftInsert) {
  if (shiftInsert) {
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
  } else {
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  }
}

}  // namespace

// --- Input helpers -----------------------------------------------------------

// Brings the focus to a control the way a user does: a click on it, or Tab
// presses until it is reached.
void RandomWalk::FocusByClickOrTab(QWidget* target) {
  // A control that already has the focus gets no event, so its caret and selection stay as the
  // previous action left them.
  if (target->hasFocus()) return;
  if (Chance(50)) {
    // The x position is random across the width, so in an edit the caret can land anywhere in the
    // text.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(Pick(target->width()), target->height() / 2));
  } else {
    TabTo(target);
    // Entering an edit with Tab selects its whole text.
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
      EXPECT_EQ(edit->selectedText().toStdString(), edit->text().toStdString())
          << target->objectName().toStdString() << " entered with Tab";
    }
  }
  // A failed check is recorded and the walk goes on, so the caller still sends its input to the
  // target.
  EXPECT_TRUE(target->hasFocus()) << target->objectName().toStdString() << " did not take the focus";
}

void RandomWalk::TabTo(QWidget* target) {
  // The direction is drawn once per call. Drawing it for each press could send the focus back and
  // forth without getting anywhere.
  const Qt::Key key = Chance(70) ? Qt::Key_Tab : Qt::Key_Backtab;
  // The limit of 16 presses ends the loop when the target can't be reached. Nothing is reported
  // here; both callers check the focus afterwards.
  for (int presses = 0; presses < 16 && !target->hasFocus(); ++presses) {
    QWidget* from = QApplication::focusWidget();
    // The focus moves with each press, so the receiver is looked up again each time; when no
    // widget has the focus, the window gets the key.
    QTest::keyClick(from != nullptr ? from : f_, key);
  }
}

QString RandomWalk::PasteText() {
  // The default range runs from 0 to 2147483647, so negative numbers come only from the small
  // range below and from kPastes.
  std::uniform_int_distribution<std::int32_t> any;
  switch (Pick(5)) {
    case 0:
      return QString::number(any(rng_));
    case 1: {
      static const char* const prefixes[] = {"$", "x", "X", "0x", "0X"};
      // The random shift of 0 to 31 bits varies the number of digits: 0x7FFFFFFF shifted by 28
      // leaves 7. Shifting an unsigned value brings in zeros from the left.
      const std::uint32_t bits = static_cast<std::uint32_t>(any(rng_)) >> Pick(32);
      return QString::fromLatin1(OneOf(prefixes)) + QString::number(bits, 16);
    }
    case 2:
      // Gives -5 to 39, which reaches a little below zero and past the largest month and day
      // numbers.
      return QString::number(Pick(45) - 5);
    // Covers two of the five draws, so the fixed texts come up twice as often as each generated
    // kind.
    default:
      return QString::fromUtf8(OneOf(kPastes));
  }
}

// Mostly a cell's centre; sometimes any pixel of the grid, lines and the strip
// beyond the last column included.
QPoint RandomWalk::GridPoint() {
  const platform::TCalendar& grid = *f_->Calendar1;
  // The row is drawn from all seven, so the heading row and blank cells are hit as well as days.
  if (Chance(85)) return grid.CellRect(Pick(7), Pick(7)).center();
  return {Pick(grid.width()), Pick(grid.height())};
}

// The day a left click at the point picks: the number its cell shows, or the
// current day when it shows none.
std::int32_t RandomWalk::DayPickedAt(QPoint point) const {
  // Must be asked before the click, since both fallbacks use the day that is current now.
  const platform::TCalendar& grid = *f_->Calendar1;
  int column = -1;
  int row = -1;
  // A grid line or the strip beyond the last column belongs to no cell, so the click is expected
  // to change nothing.
  if (!grid.CellAt(point, &column, &row)) return grid.Day();
  return ShownDay(grid, column, row).value_or(grid.Day());
}

// --- Frame ---------------------------------------------------------------------

std::string RandomWalk::ClickTab() {
  Count("tab");
  const int tab = Pick(3);
  QTest::mouseClick(f_->TabSet1, Qt::LeftButton, {}, f_->TabSet1->TabRect(tab).center());
  // The tab bar and the notebook keep separate indexes, and both have to follow the click, also
  // when the tab was already chosen.
  EXPECT_EQ(f_->TabSet1->TabIndex(), tab);
  EXPECT_EQ(f_->Notebook1->PageIndex(), tab);
  return "click tab " + std::to_string(tab);
}

// --- Age page ----------------------------------------------------------------

std::string RandomWalk::TypeKey(Field& field) {
  QLineEdit* editor = field.edit->Editor();
  FocusByClickOrTab(editor);
  // The field's text and the editor's shown text are both kept, because a refused key has to leave
  // each of them unchanged.
  const std::string before = field.edit->Text();
  const QString shownBefore = editor->text();
  const std::string what = std::string(field.name) + " key ";
  // Digits take 45 of 100 actions. The input method gets 8 percent of the other 55, about 4, and
  // the key table the remaining half.
  if (Chance(45)) {
    Count("field digit");
    const char digit = static_cast<char>('0' + Pick(10));
    // Predicted before the click, while the old selection and caret are still there.
    const auto typed = AfterInsert(editor, QString(QLatin1Char(digit)));
    QTest::keyClick(editor, digit);
    // Without a prediction, when the length limit would cut the text, the digit is sent but its
    // result is not checked here.
    if (typed) ExpectSettled(field, *typed, (what + digit).c_str());
    return what + digit;
  }
  if (Chance(8)) {
    Count("field input method");
    const char* commit = OneOf(kFieldCommits);
    // No expected text is worked out here, since a commit may lose some of its characters; the
    // description is all this branch gives back.
    Commit(editor, commit);
    return what + "input method " + commit;
  }
  Count("field key");
  const FieldKey& key = OneOf(kFieldKeys);
  // Value and limits are read before the key is sent, because the step's expected result starts
  // from the old value.
  const std::int32_t value = field.edit->Value();
  const std::int32_t lowest = field.edit->MinValue();
  const std::int32_t highest = field.edit->MaxValue();
  std::optional<QString> typed;
  if (key.typed != 0) {
    // A refused character leaves the prediction empty, so only the comparison with the old texts
    // further down applies to it.
    if (!key.refused) typed = AfterInsert(editor, QString(QLatin1Char(key.typed)));
    QTest::keyClick(editor, key.typed);
  } else if (key.step != 0 && Chance(30)) {
    // Held down: the key repeats.
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, QString(), /*autorep=*/true);
    // Only a press is sent, without a release, as for a key that is still down. It has to step by
    // one just like a single click of the key.
    QApplication::sendEvent(editor, &press);
  } else {
    QTest::keyClick(editor, key.key, key.modifiers);
  }
  const std::string done = what + key.name;
  if (typed) ExpectSettled(field, *typed, done.c_str());
  // This also covers Return and Enter, which type no character but must leave the text as it was.
  if (key.refused) {
    ExpectText(field.edit->Text(), before, done.c_str());
    EXPECT_EQ(editor->text().toStdString(), shownBefore.toStdString()) << done;
  }
  // The expected text takes two steps: SteppedValue moves the old value within the limits, then
  // SettledText applies the field's rule to the result.
  if (key.step != 0) {
    const std::string stepped = text::IntToStr(SteppedValue(value, key.step, lowest, highest));
    ExpectText(field.edit->Text(), SettledText(field.rule, stepped, lowest), done.c_str());
  }
  return done;
}

// Selects the whole text, then types, clears or pastes over it.
std::string RandomWalk::ReplaceAll(Field& field) {
  Count("field replace");
  QLineEdit* editor = field.edit->Editor();
  FocusByClickOrTab(editor);
  // With everything selected, the next input replaces the whole text, so the expected result does
  // not depend on the caret or the earlier content.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  // Holds the text the field should have received. It stays empty in the clearing case, so
  // SettledText is then asked about an empty text.
  std::string typed;
  std::string what = std::string(field.name) + " select all, ";
  switch (Pick(6)) {
    // Two of the six draws type a digit; each other kind of input gets one.
    case 0:
    case 1: {
      const char digit = static_cast<char>('0' + Pick(10));
      QTest::keyClick(editor, digit);
      typed = std::string(1, digit);
      what += "type " + typed;
      break;
    }
    case 2: {
      static const char signs[] = {'-', '+', '.'};
      // A lone sign or decimal point is accepted as typed text but is not yet a number, so this
      // tests what the rule makes of an unfinished entry.
      const char sign = OneOf(signs);
      QTest::keyClick(editor, sign);
      typed = std::string(1, sign);
      what += "type " + typed;
      break;
    }
    case 3:
      // Either key removes the selection, so both lead to the same expected text.
      QTest::keyClick(editor, Chance(50) ? Qt::Key_Delete : Qt::Key_Backspace);
      what += "clear";
      break;
    case 4: {
      const QString pasted = PasteText();
      QApplication::clipboard()->setText(pasted);
      Paste(editor, Chance(30));
      typed = platform::FromQString(pasted);
      what += "paste " + Quoted(pasted);
      break;
    }
    default: {
      // Taken before the key is sent: a refused character must not even replace the selection, so
      // the old text is what should be left.
      typed = field.edit->Text();
      static const char refused[] = {'a', '$', ' ', 'x'};
      const char c = OneOf(refused);
      QTest::keyClick(editor, c);
      what += std::string("type refused ") + c;
      break;
    }
  }
  // All branches meet here, with the text in typed and its description in what. The lower limit is
  // read after the input.
  ExpectText(field.edit->Text(), SettledText(field.rule, typed, field.edit->MinValue()), what.c_str());
  return what;
}

std::string RandomWalk::PasteAtCaret(Field& field) {
  Count("field paste");
  QLineEdit* editor = field.edit->Editor();
  FocusByClickOrTab(editor);
  static const Qt::Key moves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
  // Moving the caret also drops a selection, such as the one Tab makes. When no key is sent, a
  // selection may remain and the paste replaces it.
  if (Chance(50)) QTest::keyClick(editor, OneOf(moves));
  const QString pasted = PasteText();
  QApplication::clipboard()->setText(pasted);
  // Has to stand between the caret move and the paste, since it reads where the text will go in.
  const auto typed = AfterInsert(editor, pasted);
  Paste(editor, Chance(30));
  const std::string what = std::string(field.name) + " paste " + Quoted(pasted);
  if (typed) ExpectSettled(field, *typed, what.c_str());
  return what;
}

std::string RandomWalk::ClickArrow(Field& field) {
  Count("field arrow");
  const bool up = Chance(50);
  const std::int32_t lowest = field.edit->MinValue();
  // Worked out before the click, because Value() already holds the new number afterwards.
  const std::string stepped =
      text::IntToStr(SteppedValue(field.edit->Value(), up ? 1 : -1, lowest, field.edit->MaxValue()));
  QTest::mouseClick(up ? field.edit->UpButton() : field.edit->DownButton(), Qt::LeftButton);
  const std::string what = std::string(field.name) + (up ? " up arrow" : " down arrow");
  ExpectText(field.edit->Text(), SettledText(field.rule, stepped, lowest), what.c_str());
  // The arrows leave the focus in the edit with its whole text selected.
  QLineEdit* editor = field.edit->Editor();
  EXPECT_TRUE(editor->hasFocus()) << what;
  EXPECT_EQ(editor->selectedText().toStdString(), editor->text().toStdString()) << what;
  return what;
}

std::string RandomWalk::ClickEra() {
  Count("era");
  platform::TSpinEdit& year = *f_->SpinEdit4;
  const int item = Pick(5);
  const int before = f_->RadioGroup1->ItemIndex();
  // The old offset and limits are kept for the case that the drawn era is already chosen, where
  // nothing may change.
  const std::int32_t offsetBefore = EraOffset;
  const std::int32_t lowestBefore = year.MinValue();
  const std::int32_t highestBefore = year.MaxValue();
  const long reportsBefore = fields_[3].reports;
  // ChooseEra works on a copy, so EraOffset itself stays untouched until the click, which must
  // then bring it to the same value.
  std::int32_t offset = EraOffset;
  const daterules::EraLimits era = daterules::ChooseEra(item, offset);
  // Set before the click so that it already holds while the click is handled. It is true only when
  // the pick really changes the era.
  writesBirthYear_ = item != before;
  QTest::mouseClick(f_->RadioGroup1->Item(item), Qt::LeftButton);
  const std::string what = "era " + std::to_string(item);
  EXPECT_EQ(f_->RadioGroup1->ItemIndex(), item) << what;
  if (item == before) {
    EXPECT_EQ(EraOffset, offsetBefore) << what;
    EXPECT_EQ(year.MinValue(), lowestBefore) << what;
    EXPECT_EQ(year.MaxValue(), highestBefore) << what;
    return what + " (already chosen)";
  }
  EXPECT_EQ(EraOffset, offset) << what;
  EXPECT_EQ(year.MinValue(), era.lowest) << what;
  EXPECT_EQ(year.MaxValue(), era.highest) << what;
  ExpectText(year.Text(), text::IntToStr(era.defaultYear), "SpinEdit4 after an era pick");
  // An unchanged count means the field reported no change during the click.
  if (fields_[3].reports == reportsBefore) {
    // The default year was already shown: nothing reported, the Western year
    // keeps the previous era's offset until the field next changes.
    Count("era pick with the default year already shown");
  }
  return what;
}

// --- Calendar page -------------------------------------------------------------

std::string RandomWalk::ClickCell() {
  Count("grid click");
  platform::TCalendar& grid = *f_->Calendar1;
  const QPoint point = GridPoint();
  const bool left = Chance(90);
  const Ymd before = DateOf(grid);
  // The right button is expected to pick nothing, so the current day stays the expected one.
  const std::int32_t picked = left ? DayPickedAt(point) : before.day;
  QTest::mouseClick(&grid, left ? Qt::LeftButton : Qt::RightButton, {}, point);
  // Year and month are compared too: no click on the grid may leave the month.
  EXPECT_EQ(DateOf(grid), (Ymd{before.year, before.month, picked}));
  return std::string(left ? "grid click at " : "grid right-click at ") + std::to_string(point.x()) +
         "," + std::to_string(point.y());
}

std::string RandomWalk::PressGridKey() {
  Count("grid key");
  platform::TCalendar& grid = *f_->Calendar1;
  // The grid is reached with Tab only, because a click could pick another day before the key is
  // tested.
  TabTo(&grid);
  EXPECT_TRUE(grid.hasFocus()) << "Tab never reached the grid";
  const GridKey& key = OneOf(kGridKeys);
  const Ymd before = DateOf(grid);
  // The cell is taken before the key, as the key functions count from the old position.
  const Cell from = CellOfDay(grid);
  QTest::keyClick(&grid, key.key, key.modifiers);
  const Ymd after = DateOf(grid);
  const std::string what = std::string("grid key ") + key.name;
  // Holds for PageUp and PageDown as well: no key in the table may change the month.
  EXPECT_EQ(after.year, before.year) << what;
  EXPECT_EQ(after.month, before.month) << what;
  switch (key.effect) {
    case GridKey::MovesTo:
      // Right from column 3 of row 2 expects the day in column 4 of the same row. Where the target
      // shows no day, the old day is expected.
      EXPECT_EQ(after.day, ShownDay(grid, key.column(from.column), key.row(from.row)).value_or(before.day))
          << what << " from " << before;
      break;
    case GridKey::KeepsDay:
      EXPECT_EQ(after.day, before.day) << what;
      break;
    // The new day itself is not checked, only that it lies in the same column, that is, on the
    // same weekday.
    case GridKey::KeepsColumn:
      EXPECT_EQ(CellOfDay(grid).column, from.column) << what << " from " << before;
      break;
    case GridKey::Any:
      break;
  }
  return what;
}

// Whole notches, one row each; a single notch sometimes comes in parts, as a
// fine-grained wheel sends it.
std::string RandomWalk::TurnWheel() {
  Count("grid wheel");
  platform::TCalendar& grid = *f_->Calendar1;
  const int notches = 1 + Pick(3);
  const int sign = Chance(50) ? 1 : -1;
  // Only a single notch is split, into 2, 3 or 4 parts. These divide 120 without a remainder into
  // 60, 40 or 30, so the parts add up to exactly one notch.
  const int parts = notches == 1 && Chance(30) ? 2 + Pick(3) : 1;
  Cell cell = CellOfDay(grid);
  std::int32_t expected = grid.Day();
  // A positive turn goes up, towards smaller rows. The walk stops at the first cell without a day,
  // so three notches up from the second week of days move at most as far as the first.
  for (int n = 0; n < notches; ++n) {
    const auto day = ShownDay(grid, cell.column, cell.row - sign);
    if (!day) break;
    cell.row -= sign;
    expected = *day;
  }
  // The pointer may be anywhere on the grid; the expected day depends only on the current one, not
  // on the cell under the pointer.
  const QPointF at = GridPoint();
  for (int part = 0; part < parts; ++part) {
    QWheelEvent wheel(at, grid.mapToGlobal(at), QPoint(), QPoint(0, sign * 120 * notches / parts),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &wheel);
  }
  const std::string what = "wheel " + std::to_string(sign * notches) + " notches in " +
                           std::to_string(parts) + " parts";
  // Checked once after the last part, so the parts of a split notch must together move one row and
  // no more.
  EXPECT_EQ(grid.Day(), expected) << what;
  return what;
}

std::string RandomWalk::DoubleClickGrid() {
  Count("grid double-click");
  platform::TCalendar& grid = *f_->Calendar1;
  const QPoint point = GridPoint();
  // Read before the first press, which already moves the grid to the picked day.
  const std::int32_t picked = DayPickedAt(point);
  // The grid gets a complete first click before the double-click, so picking the day and writing
  // the date are tested together.
  QTest::mousePress(&grid, Qt::LeftButton, {}, point);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, point);
  QTest::mouseDClick(&grid, Qt::LeftButton, {}, point);
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, point);
  const std::string what = "grid double-click at " + std::to_string(point.x()) + "," + std::to_string(point.y());
  EXPECT_EQ(grid.Day(), picked) << what;
  const std::string weekday = grid.CellText(CellOfDay(grid).column, 0);
  // The text is put together from the month caption, the day and the heading of its column: day 15
  // under 水 ends in 15日(水).
  ExpectText(f_->Edit1->Text(),
             f_->Panel2->Caption() + text::IntToStr(grid.Day()) + "日("_sj + weekday + ")",
             "Edit1 after a double-click");
  return what;
}

std::string RandomWalk::StepMonth(int delta) {
  Count(delta > 0 ? "step forward" : "step back");
  platform::TCalendar& grid = *f_->Calendar1;
  const Ymd before = DateOf(grid);
  const std::string caption = f_->Panel2->Caption();
  // An empty result means that there is no month to step to. The click is made all the same, and
  // its failure is then part of what is checked.
  const std::optional<Ymd> expected = MonthStep(before, delta);
  if (!expected) {
    Count("step forward from December 9999");
    // Announced before the click, because the error comes up while the click is handled.
    expectedError_ = "日付に変換できない値が渡されました.";
  }
  QTest::mouseClick(delta > 0 ? f_->Button12 : f_->Button11, Qt::LeftButton);
  std::ostringstream what;
  what << (delta > 0 ? "step forward from " : "step back from ") << before;
  if (expected) {
    EXPECT_EQ(DateOf(grid), *expected) << what.str();
    // Set only after a successful step; after a failed one the caption must still be the old text,
    // whether or not it matched the grid.
    captionFresh_ = true;
  } else {
    EXPECT_EQ(DateOf(grid), before) << what.str();
    ExpectText(f_->Panel2->Caption(), caption, "Panel2 after a failed step");
  }
  return what.str();
}

// Puts the grid on January of year 1 or December 9999 through its setters (the
// caption is left as it was), then steps, mostly past that end.
std::string RandomWalk::StepAtAnEnd() {
  platform::TCalendar& grid = *f_->Calendar1;
  const bool first = Chance(50);
  // The day goes to 1 first, so that no month or year set on the way lacks the current day, as
  // February would lack the 31st.
  grid.SetDay(1);
  grid.SetMonth(first ? 1 : 12);
  grid.SetYear(first ? 1 : 9999);
  // January and December both have 31 days, so each day from 1 to 31 exists here.
  grid.SetDay(1 + Pick(31));
  // The setters have moved the grid but not the caption, so the two may differ until a step
  // succeeds or the settings are updated.
  captionFresh_ = false;
  const bool outwards = Chance(75);
  // Outwards is back from January and forward from December. With first and outwards both true the
  // step is -1, with both false it is also -1, which is December going inwards; when they differ
  // it is +1.
  return StepMonth(first == outwards ? -1 : +1);
}

std::string RandomWalk::EditFullDate() {
  Count("Edit1");
  QLineEdit* edit = f_->Edit1;
  FocusByClickOrTab(edit);
  // None of the branches checks the text itself; they leave varied content in the edit for later
  // actions, such as Copy, to work on.
  switch (Pick(4)) {
    case 0: {
      const char* typed = OneOf(kEdit1Typed);
      QTest::keyClicks(edit, typed);
      return std::string("Edit1 type ") + typed;
    }
    case 1: {
      const char* commit = OneOf(kEdit1Commits);
      Commit(edit, commit);
      return std::string("Edit1 input method ") + commit;
    }
    case 2:
      QTest::keyClick(edit, Qt::Key_Backspace);
      return "Edit1 Backspace";
    default:
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(edit, Qt::Key_Delete);
      return "Edit1 clear";
  }
}

std::string RandomWalk::Copy() {
  Count("copy");
  // Both texts are taken before the click, since either may be the expected clipboard content
  // afterwards.
  const std::string text = f_->Edit1->text().toStdString();
  const std::string clipboard = QApplication::clipboard()->text().toStdString();
  QTest::mouseClick(f_->Button13, Qt::LeftButton);
  // An empty text leaves the clipboard as it was.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text.empty() ? clipboard : text);
  // Copying must not change the edit.
  EXPECT_EQ(f_->Edit1->text().toStdString(), text);
  return "copy";
}

// --- Settings page -----------------------------------------------------------

std::string RandomWalk::ClickSettingsButton() {
  Count("settings button");
  struct Choice {
    platform::TButton* button;
    // Points to the member that keeps the expected setting, so one table serves both lines.
    std::string* line;
    const char* code;
  };
  // Built on each call because it holds pointers into this walk and its window.
  const Choice choices[] = {
      {f_->Button3, &line0_, "7"}, {f_->Button5, &line0_, "9"}, {f_->Button4, &line0_, "5"},
      {f_->Button6, &line0_, "1"}, {f_->Button7, &line0_, "3"}, {f_->Button8, &line1_, "0"},
      {f_->Button9, &line1_, "1"},
  };
  const Choice& choice = OneOf(choices);
  QTest::mouseClick(choice.button, Qt::LeftButton);
  *choice.line = choice.code;
  // Nothing is checked yet: the chosen code shows its effect in UpdateSettings, which compares the
  // file and then reads line0_ as the place and line1_ as the page.
  return choice.button->objectName().toStdString();
}

std::string RandomWalk::UpdateSettings() {
  Count("settings update");
  // Set before the click, as the update writes the birth year again.
  writesBirthYear_ = true;
  QTest::mouseClick(f_->Button10, Qt::LeftButton);
  captionFresh_ = true;
  ExpectText(ReadIni(), WorkingText(), "Calendar.ini");
  const int page = text::StrToInt(line1_);
  EXPECT_EQ(f_->Notebook1->PageIndex(), page);
  EXPECT_EQ(f_->TabSet1->TabIndex(), page);
  const auto place =
      settings::PlaceForCode(text::StrToInt(line0_), 1280, 1024, f_->Width(), f_->Height());
  // A code without a place leaves the window's position unchecked.
  if (place) {
    EXPECT_EQ(f_->Left(), place->left);
    EXPECT_EQ(f_->Top(), place->top);
  }
  // The base and birth dates are today's again, the year within the era's limits.
  const std::int32_t lowest = f_->SpinEdit4->MinValue();
  // A step of 0 in the list below only fits 2024 into these limits, as an era's years may end far
  // below it.
  const std::int32_t highest = f_->SpinEdit4->MaxValue();
  const std::pair<platform::TSpinEdit*, std::string> today[] = {
      {f_->SpinEdit1, "2024"},
      {f_->SpinEdit2, "5"},
      {f_->SpinEdit3, "15"},
      {f_->SpinEdit4, text::IntToStr(SteppedValue(2024, 0, lowest, highest))},
      {f_->SpinEdit5, "5"},
      {f_->SpinEdit6, "15"},
  };
  for (const auto& [field, expected] : today) ExpectText(field->Text(), expected, "a date after the update");
  return "settings update with " + line0_ + "," + line1_;
}

}  // namespace walk
