// The random walk on the age page: keys, input-method text, pastes and arrow
// steps in the number fields, and era picks, each checked against what the
// field's change rule leaves of the text it got.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <optional>
#include <string>

#include "app/random_walk.h"
#include "daterules/era.h"
#include "platform/drawing/qtext.h"
#include "support/input_method.h"
#include "text/integer.h"

namespace walk {
namespace {

// A key on a focused number field.
struct FieldKey {
  // Used only in descriptions and failure messages; the key that is sent comes from the other
  // members.
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  char typed;    // the character it types, 0 for an editing key
  bool refused;  // the field refuses it: the text stays
  int step;      // +1 / −1 for the arrow keys
};
// The refused flag and the typed character are independent: "a" has both, "+" only the character,
// and Return only the flag. TypeKey reads them separately to choose between a predicted text and
// an unchanged one.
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
const char* const kFieldCommits[] = {"7",    "12",   "-3", "1a", "５", "１９８５",
                                     "２年", "－１", "٣",  "x1", "1.5"};

// Texts put on the clipboard before a paste, besides generated numbers.
const char* const kPastes[] = {
    "",
    "0",
    "7",
    "12",
    "13",
    "31",
    "32",
    "-1",
    "+5",
    " 5",
    "  1999",
    "5 ",
    "-0",
    "0012",
    "$7D0",
    "$FFFFFFFF",
    "x1F",
    "X1f",
    "0x0C",
    "0X7FFFFFFF",
    "x80000000",
    "$100000000",
    "$",
    "0x",
    "x-1",
    "-$5",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "99999999999999999999",
    "1.5",
    "1,5",
    "1e3",
    "-",
    "+",
    "+-1",
    "abc",
    "１２",
    "٣",
    "−5",
    "2024年",
    "12\n",
    "\t3",
    "1\xC2\xA0",
    "😀",
};

// A text as a description shows it: control characters escaped.
std::string Quoted(const QString& s) {
  // The result is used for descriptions only. The clipboard gets the original text, so escaping
  // never affects what is pasted.
  std::string out = "\"";
  for (char c : s.toUtf8()) {
    // Bytes of 0x80 and above must not count as control characters, which the unsigned comparison
    // ensures even where char is signed.
    if (static_cast<unsigned char>(c) < 0x20) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      // One hex digit for each half of the byte, so the tab in "\t3" is shown as \x09 and the 3
      // follows unchanged.
      out += hex[(c >> 4) & 0xF];
      out += hex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A paste as the field takes it: full-width digits (U+FF10 to U+FF19) are
// the ASCII ones, everything else stays.
QString AsPasted(QString pasted) {
  // The parameter is a copy, so the caller's text keeps its full-width digits for the clipboard
  // and the description.
  for (QChar& c : pasted) {
    // The distance from U+FF10 is the digit's value: １ is U+FF11, distance 1, and becomes '1'. The
    // Arabic digit ٣ is outside the range and stays. One character replaces one, so AfterInsert's
    // length check is not affected.
    if (c >= QChar(0xFF10) && c <= QChar(0xFF19)) c = QChar(u'0' + (c.unicode() - 0xFF10));
  }
  return pasted;
}

// The edit's text once `inserted` replaces its selection or goes in at the
// caret; nothing when the edit's length limit would cut it.
std::optional<QString> AfterInsert(const QLineEdit* edit, const QString& inserted) {
  QString text = edit->text();
  const QString selected = edit->selectedText();
  // Sizes count UTF-16 units, so the emoji in kPastes takes two of the places the limit allows.
  if (text.size() - selected.size() + inserted.size() > edit->maxLength()) return std::nullopt;
  if (edit->hasSelectedText()) {
    // selectionStart gives the left end of the selection even when the caret stands there, as
    // after Shift+Home.
    text.replace(edit->selectionStart(), selected.size(), inserted);
  } else {
    // With "12" and the caret after the 1, inserting "5" gives "152".
    text.insert(edit->cursorPosition(), inserted);
  }
  return text;
}

void Paste(QWidget* editor, bool shiftInsert) {
  if (shiftInsert) {
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
  } else {
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  }
}

}  // namespace

QString RandomWalk::PasteText() {
  // Never gives a negative number; those come from the last two cases of the switch.
  std::uniform_int_distribution<std::int32_t> any;
  switch (Pick(5)) {
    case 0: return QString::number(any(rng_));
    case 1: {
      static const char* const prefixes[] = {"$", "x", "X", "0x", "0X"};
      // Shifting by up to 31 bits gives short and long hex numbers alike, down to 0. The result
      // stays below 0x80000000; the larger ones are in kPastes.
      const std::uint32_t bits = static_cast<std::uint32_t>(any(rng_)) >> Pick(32);
      return QString::fromLatin1(OneOf(prefixes)) + QString::number(bits, 16);
    }
    // From -5 to 39, so that many pastes fall near the limits of a month or day.
    case 2: return QString::number(Pick(45) - 5);
    default: return QString::fromUtf8(OneOf(kPastes));
  }
}

std::string RandomWalk::TypeKey(Field& field) {
  QLineEdit* editor = field.edit->Editor();
  FocusByClickOrTab(editor);
  // Both texts are saved before any input, for the check that a refused key changes neither.
  const std::string before = field.edit->Text();
  const QString shownBefore = editor->text();
  const std::string what = std::string(field.name) + " key ";
  if (Chance(45)) {
    Count("field digit");
    const char digit = static_cast<char>('0' + Pick(10));
    // The prediction has to come first; after the click the caret has moved and the selection is
    // gone.
    const auto typed = AfterInsert(editor, QString(QLatin1Char(digit)));
    QTest::keyClick(editor, digit);
    if (typed) ExpectSettled(field, *typed, (what + digit).c_str());
    return what + digit;
  }
  if (Chance(8)) {
    Count("field input method");
    const char* commit = OneOf(kFieldCommits);
    // The commit goes in without a prediction, because full-width digits and refused characters
    // may not arrive as they were sent.
    CommitText(editor, QString::fromUtf8(commit));
    return what + "input method " + commit;
  }
  Count("field key");
  const FieldKey& key = OneOf(kFieldKeys);
  // The old value and limits are the starting point for the expected result of Up and Down.
  const std::int32_t value = field.edit->Value();
  const std::int32_t lowest = field.edit->MinValue();
  const std::int32_t highest = field.edit->MaxValue();
  std::optional<QString> typed;
  if (key.typed != 0) {
    if (!key.refused) typed = AfterInsert(editor, QString(QLatin1Char(key.typed)));
    QTest::keyClick(editor, key.typed);
  } else if (key.step != 0 && Chance(30)) {
    // Held down: the key repeats.
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, QString(), /*autorep=*/true);
    // sendEvent hands over the press directly, with the auto-repeat flag set, which an ordinary
    // QTest key click would not carry.
    QApplication::sendEvent(editor, &press);
  } else {
    QTest::keyClick(editor, key.key, key.modifiers);
  }
  const std::string done = what + key.name;
  // Empty for refused characters, for editing keys and when the length limit would cut the text;
  // the checks below then stand alone.
  if (typed) ExpectSettled(field, *typed, done.c_str());
  if (key.refused) {
    ExpectText(field.edit->Text(), before, done.c_str());
    EXPECT_EQ(editor->text().toStdString(), shownBefore.toStdString()) << done;
  }
  if (key.step != 0) {
    // SteppedValue gives the number and SettledText the text that the field's rule leaves of it,
    // so a rule that alters the stepped number is allowed for.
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
  // Selecting everything makes the input the field's whole new text, so it can be passed to
  // SettledText as it is.
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  std::string typed;
  std::string what = std::string(field.name) + " select all, ";
  switch (Pick(6)) {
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
      const char sign = OneOf(signs);
      QTest::keyClick(editor, sign);
      typed = std::string(1, sign);
      what += "type " + typed;
      break;
    }
    case 3:
      QTest::keyClick(editor, Chance(50) ? Qt::Key_Delete : Qt::Key_Backspace);
      what += "clear";
      break;
    case 4: {
      const QString pasted = PasteText();
      QApplication::clipboard()->setText(pasted);
      Paste(editor, Chance(30));
      // The expectation uses the converted digits, since "１２" is taken as "12", while the
      // description below shows what was really on the clipboard.
      typed = platform::FromQString(AsPasted(pasted));
      what += "paste " + Quoted(pasted);
      break;
    }
    default: {
      // The old text is the expected one, read while it is still selected: the refused character
      // must not delete the selection.
      typed = field.edit->Text();
      static const char refused[] = {'a', '$', ' ', 'x'};
      const char c = OneOf(refused);
      QTest::keyClick(editor, c);
      what += std::string("type refused ") + c;
      break;
    }
  }
  ExpectText(field.edit->Text(), SettledText(field.rule, typed, field.edit->MinValue()),
             what.c_str());
  return what;
}

std::string RandomWalk::PasteAtCaret(Field& field) {
  Count("field paste");
  QLineEdit* editor = field.edit->Editor();
  FocusByClickOrTab(editor);
  static const Qt::Key moves[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Left, Qt::Key_Right};
  // The four keys leave no selection behind, so the paste then inserts; otherwise it may replace
  // text that is still selected.
  if (Chance(50)) QTest::keyClick(editor, OneOf(moves));
  const QString pasted = PasteText();
  QApplication::clipboard()->setText(pasted);
  // Reads the caret after the move and before the paste, and inserts the converted text that the
  // field is expected to take.
  const auto typed = AfterInsert(editor, AsPasted(pasted));
  Paste(editor, Chance(30));
  const std::string what = std::string(field.name) + " paste " + Quoted(pasted);
  if (typed) ExpectSettled(field, *typed, what.c_str());
  return what;
}

std::string RandomWalk::ClickArrow(Field& field) {
  Count("field arrow");
  const bool up = Chance(50);
  const std::int32_t lowest = field.edit->MinValue();
  // Computed from the value before the click; at a limit, SteppedValue decides what the step
  // leaves.
  const std::string stepped = text::IntToStr(
      SteppedValue(field.edit->Value(), up ? 1 : -1, lowest, field.edit->MaxValue()));
  QTest::mouseClick(up ? field.edit->UpButton() : field.edit->DownButton(), Qt::LeftButton);
  const std::string what = std::string(field.name) + (up ? " up arrow" : " down arrow");
  ExpectText(field.edit->Text(), SettledText(field.rule, stepped, lowest), what.c_str());
  // The arrows leave the focus in the edit with its whole text selected.
  QLineEdit* editor = field.edit->Editor();
  // Checked even if another control had the focus before, since this action never focuses the edit
  // itself.
  EXPECT_TRUE(editor->hasFocus()) << what;
  EXPECT_EQ(editor->selectedText().toStdString(), editor->text().toStdString()) << what;
  return what;
}

std::string RandomWalk::ClickEra() {
  Count("era");
  platform::TSpinEdit& year = *f_->SpinEdit4;
  const int item = Pick(daterules::kEraCount);
  const int before = f_->RadioGroup1->ItemIndex();
  const std::int32_t offsetBefore = EraOffset;
  const std::int32_t lowestBefore = year.MinValue();
  const std::int32_t highestBefore = year.MaxValue();
  // Compared after the click to learn whether the field reported a change of its year.
  const long reportsBefore = fields_[3].reports;
  // The copy receives the new era's offset from ChooseEra, and both the check of EraOffset and the
  // Western year at the end use it.
  std::int32_t offset = EraOffset;
  const daterules::EraLimits era = daterules::ChooseEra(item, offset);
  // Has to be in place before the click, while which the year field may be rewritten; picking the
  // same era again writes nothing.
  writesBirthYear_ = item != before;
  QTest::mouseClick(f_->RadioGroup1->Item(item), Qt::LeftButton);
  const std::string what = "era " + std::to_string(item);
  EXPECT_EQ(f_->RadioGroup1->ItemIndex(), item) << what;
  // Picking the chosen era again must leave offset and limits alone. The early return also keeps
  // western_ as it was, since the year field has not been reset to a default.
  if (item == before) {
    EXPECT_EQ(EraOffset, offsetBefore) << what;
    EXPECT_EQ(year.MinValue(), lowestBefore) << what;
    EXPECT_EQ(year.MaxValue(), highestBefore) << what;
    return what + " (already chosen)";
  }
  EXPECT_EQ(EraOffset, offset) << what;
  EXPECT_EQ(year.MinValue(), era.lowest) << what;
  EXPECT_EQ(year.MaxValue(), era.highest) << what;
  // A new era always puts its default year in the field, whatever was typed there before.
  ExpectText(year.Text(), text::IntToStr(era.defaultYear), "SpinEdit4 after an era pick");
  if (fields_[3].reports == reportsBefore) {
    // The default year was already shown: nothing reported, and the results
    // follow the new era all the same.
    Count("era pick with the default year already shown");
  }
  // The Western year, and with it every result, belongs to the era now chosen.
  western_ = daterules::WesternBirthYear(era.defaultYear, offset);
  return what;
}

}  // namespace walk
