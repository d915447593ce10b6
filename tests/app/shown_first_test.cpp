// The program's start (TForm1::Start::ShownFirst): the pages the window does
// not open on are built, and the start-up's date steps run, right after the
// first frame. Whatever reaches the window first, it meets the window as a
// whole start leaves it.
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

#include "app/form_fixture.h"
#include "platform/system/application.h"

namespace {

class ShownFirst : public FormTest {
 protected:
  TForm1& OpenShownFirst() {
    form_ = std::make_unique<TForm1>(TForm1::Start::ShownFirst);
    return *form_;
  }

  // What a start leaves in the window, read control by control (UTF-8).
  static std::vector<std::string> State(TForm1& form) {
    std::vector<std::string> state;
    for (platform::TSpinEdit* field :
         {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4, form.SpinEdit5,
          form.SpinEdit6, form.SpinEdit7}) {
      state.push_back(field->objectName().toStdString() + " " + field->Text() + " " +
                      field->Editor()->text().toStdString());
    }
    for (platform::TPanel* panel :
         {form.Panel2, form.Panel5, form.Panel6, form.Panel7, form.Panel9}) {
      state.push_back(Utf8(panel->Caption()));
    }
    state.push_back("era " + std::to_string(form.RadioGroup1->ItemIndex()));
    state.push_back("page " + std::to_string(form.Notebook1->PageIndex()) + " tab " +
                    std::to_string(form.TabSet1->TabIndex()));
    state.push_back(Utf8(form.Memo1->Text()) + "|" + form.Memo1->toPlainText().toStdString());
    state.push_back(form.Button3->text().toStdString() + form.Button10->text().toStdString());
    return state;
  }

  // The same start as a whole one, in a fresh directory of its own.
  std::vector<std::string> WholeStartState(const std::string& ini) {
    QTemporaryDir other;
    const QString here = QDir::currentPath();
    QDir::setCurrent(other.path());
    if (!ini.empty()) WriteBytes(ini);
    TForm1 whole;
    std::vector<std::string> state = State(whole);
    QDir::setCurrent(here);
    return state;
  }
};

// Whether the pages left for later were there when the window's first key
// event (its shortcut check or the press) was delivered to it.
class KeyWitness : public QObject {
 public:
  explicit KeyWitness(TForm1& form) : form_(form) { form.installEventFilter(this); }
  bool completeAtKey = false;
  int keys = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && keys++ == 0) {
      completeAtKey = form_.SpinEdit1 != nullptr && form_.Button3 != nullptr;
    }
    return false;
  }

 private:
  TForm1& form_;
};

TEST_F(ShownFirst, BuildsWhatTheFirstFrameShowsThenTheRestAsAWholeStartDoes) {
  struct Row {
    const char* name;
    const char* ini;  // "": no file (a first start)
    bool ageBuiltAtOnce, settingsBuiltAtOnce;
  };
  const Row rows[] = {
      {"first start, calendar page", "", false, false},
      {"age page", "5\r\n1\r\n", true, false},
      {"settings page", "7\r\n2\r\n", false, true},
      {"start page that names no tab", "5\r\n4\r\n", false, false},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> whole = WholeStartState(row.ini);
    QTemporaryDir fresh;
    QDir::setCurrent(fresh.path());
    if (*row.ini) WriteBytes(row.ini);
    TForm1& form = OpenShownFirst();
    EXPECT_EQ(form.SpinEdit1 != nullptr, row.ageBuiltAtOnce) << row.name;
    EXPECT_EQ(form.Button3 != nullptr, row.settingsBuiltAtOnce) << row.name;
    EXPECT_EQ(Utf8(form.Panel2->Caption()), "2024年5月") << row.name;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << row.name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.SpinEdit1 && form.Button3; })) << row.name;
    EXPECT_EQ(State(form), whole) << row.name;
    form_.reset();
    QDir::setCurrent(dir_.path());
  }
}

TEST_F(ShownFirst, AKeyBeforeTheFirstFrameFindsTheWindowComplete) {
  TForm1& form = OpenShownFirst();
  KeyWitness witness(form);
  form.show();
  // At once, before the event loop has drawn anything.
  QTest::keyClick(&form, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_GE(witness.keys, 1);
  EXPECT_TRUE(witness.completeAtKey);
  ASSERT_NE(form.SpinEdit4, nullptr);
  EXPECT_EQ(form.SpinEdit4->Editor()->text().toStdString(), "2024");
  EXPECT_EQ(Utf8(form.Panel6->Caption()), "年齢 0才0ヶ月");
}

TEST_F(ShownFirst, ATabSelectedBeforeTheFirstFrameShowsItsPageComplete) {
  // As an assistive technology's press on a tab comes: not an input event.
  TForm1& form = OpenShownFirst();
  form.show();
  platform::Dispatch([&form] { form.TabSet1->SetTabIndex(1); });
  ASSERT_NE(form.SpinEdit1, nullptr);
  EXPECT_EQ(form.Notebook1->PageIndex(), 1);
  EXPECT_EQ(form.SpinEdit1->Editor()->text().toStdString(), "2024");
  EXPECT_EQ(Utf8(form.Panel9->Caption()), "乳幼児");
}

TEST_F(ShownFirst, ReportsTheSameErrorsInTheSameOrderBeforeTheWindowIsShown) {
  const char* files[] = {"x\r\n0\r\n", "5\r\n9\r\n", "x\r\ny\r\n", "5\r\n"};
  for (const char* ini : files) {
    errors_.clear();
    shownWhenReported_.clear();
    const std::vector<std::string> whole = WholeStartState(ini);
    const std::vector<std::string> wholeErrors = errors_;
    errors_.clear();
    WriteBytes(ini);
    TForm1& form = OpenShownFirst();
    EXPECT_EQ(errors_, wholeErrors) << ini;
    EXPECT_FALSE(wholeErrors.empty()) << ini;
    for (bool shown : shownWhenReported_) EXPECT_FALSE(shown) << ini;
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.SpinEdit1 && form.Button3; })) << ini;
    EXPECT_EQ(State(form), whole) << ini;
    EXPECT_EQ(errors_, wholeErrors) << ini << ": no error after the first frame";
    form_.reset();
  }
}

TEST_F(ShownFirst, TabWalksEveryPageInTheOrderOfAWholeStart) {
  // The pages built later join the window's focus chain last; each page's own
  // controls keep their order, and Tab stops at the same controls.
  auto walk = [](TForm1& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    std::vector<std::string> stops;
    for (int page : {1, 2, 0}) {
      form.TabSet1->SetTabIndex(page);
      form.Notebook1->FocusShownPage();
      for (int i = 0; i < 16; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QWidget* named = focused;
        while (named && named->objectName().isEmpty()) named = named->parentWidget();
        stops.push_back(std::to_string(page) + " " +
                        (named ? named->objectName().toStdString() : std::string("-")));
        QTest::keyClick(focused, Qt::Key_Tab);
      }
    }
    return stops;
  };
  std::vector<std::string> whole;
  {
    TForm1 form;
    whole = walk(form);
  }
  EXPECT_EQ(walk(OpenShownFirst()), whole);
}

}  // namespace
