/*
 * Opens a sheet of three pages and acts as its user: typing, changing tabs and pressing buttons.
 * The pages write their steps to one shared log, and the tests compare that log with the order
 * they expect. Special texts typed into a page make it refuse to be left or to be applied, which
 * shows how the sheet deals with a page that objects.
 */
#include "platform/ui/property_sheet.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gmock/gmock.h>

#include "platform/ui/message_box.h"
#include "tests/support/widgets.h"

namespace harbix::test {
namespace {

using testing::ElementsAre;

/// Notes its steps in a log. It cannot be left while it says "stay", nor applied while "fail".
class CLoggingPage : public CPropertyPage {
 public:
  CLoggingPage(const char* title, std::vector<std::string>& log) : title_(title), log_(log) {
    setWindowTitle(title);
    edit_->setObjectName("edit");
    (new QVBoxLayout(this))->addWidget(edit_);
    // Qt emits textEdited only for changes by the user, not for text set by the program. Filling
    // the field with its first value therefore does not mark the page as modified.
    connect(edit_, &QLineEdit::textEdited, [this] { SetModified(); });
  }

 private:
  void OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    log_.push_back("init " + title_);
  }
  bool DoDataExchange(Exchange direction) override {
    // The exchange comes first, so that the check below sees the text just typed and not the one
    // from before.
    ExchangeValue(direction, edit_, text_);
    return text_ != u"stay";
  }
  bool OnApply() override {
    if (text_ == u"fail") {
      ShowMessage(u"Cannot apply.");
      return false;
    }
    log_.push_back("apply " + title_ + "=" + ToCodePage(text_));
    return true;
  }
  void OnReset() override { log_.push_back("reset " + title_); }

  std::string title_;
  // Only a reference is kept, so the log must outlive the page.
  std::vector<std::string>& log_;
  QLineEdit* edit_ = new QLineEdit(this);
  CString text_ = u"old";
};

class PropertySheetTest : public testing::Test {
 protected:
  PropertySheetTest() {
    for (const char* title : {"A", "B", "C"}) {
      sheet.AddPage(std::make_unique<CLoggingPage>(title, log));
    }
  }

  // Shows the sheet, runs the user's steps inside its modal loop and returns what DoModal
  // reported. The steps have to close the sheet or leave that to RunModal.
  bool Run(const std::function<void()>& user) {
    bool accepted = false;
    RunModal([&] { accepted = sheet.DoModal(); }, {[&](QWidget&) { user(); }});
    return accepted;
  }

  int CurrentTab() const { return Find<QTabWidget>(sheet, "tabs").currentIndex(); }

  // Declared before the sheet and so destroyed after it, because the pages in the sheet hold a
  // reference to it.
  std::vector<std::string> log;
  CPropertySheet sheet{u"Sheet"};
};

TEST_F(PropertySheetTest, OkAppliesThePagesThatWereShown) {
  EXPECT_TRUE(Run([&] {
    SelectTab(sheet, "C");
    EXPECT_EQ(TextOf(sheet, "edit"), "old");
    Type(sheet, "edit", "né");
    SelectTab(sheet, "A");
    SelectTab(sheet, "C");
    PressKey(sheet, Qt::Key_Return);
  }));
  // Page B was never shown, so it is neither set up nor applied. C is set up once although it was
  // shown twice, and it keeps its text in between.
  EXPECT_THAT(log, ElementsAre("init A", "init C", "apply A=old", "apply C=né"));
}

TEST_F(PropertySheetTest, EscapeResetsThePagesThatWereShown) {
  EXPECT_FALSE(Run([&] {
    // This text would stop the page from being left, yet Escape still closes the sheet.
    Type(sheet, "edit", "stay");
    PressKey(sheet, Qt::Key_Escape);
  }));
  EXPECT_THAT(log, ElementsAre("init A", "reset A"));
  EXPECT_FALSE(sheet.HasApplied());
}

TEST_F(PropertySheetTest, ApplyIsOfferedWhileAPageIsModified) {
  EXPECT_FALSE(Run([&] {
    EXPECT_FALSE(Find(sheet, "apply").isEnabled());
    Type(sheet, "edit", "new");
    Click(sheet, "apply");
    EXPECT_FALSE(Find(sheet, "apply").isEnabled());
    Click(sheet, "cancel");
  }));
  // Cancel still resets the page after an apply, and the sheet goes on reporting that something
  // was applied.
  EXPECT_THAT(log, ElementsAre("init A", "apply A=new", "reset A"));
  EXPECT_TRUE(sheet.HasApplied());
}

TEST_F(PropertySheetTest, APageThatRefusesComesToTheFrontAndKeepsTheSheetOpen) {
  Run([&] {
    Type(sheet, "edit", "stay");
    // The page refuses to be left, so B never comes up and the log has no "init B". OK is then
    // refused as well.
    SelectTab(sheet, "B");
    Click(sheet, "ok");
    EXPECT_EQ(CurrentTab(), 0);
    EXPECT_THAT(log, ElementsAre("init A"));

    Type(sheet, "edit", "fail");
    // This text lets the page be left and fails only when it is applied. B is in front when OK is
    // clicked, and the sheet has to go back to the first tab.
    SelectTab(sheet, "B");
    Click(sheet, "ok", {AnswerMessage("Cannot apply.")});
    EXPECT_EQ(CurrentTab(), 0);
    EXPECT_TRUE(sheet.isVisible());
  });
}

}  // namespace
}  // namespace harbix::test
