// The password dialogs, driven from the keyboard.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "shell/PasswordForms.h"

// Ok is enabled only when both fields are non-empty and equal.
TEST(PasswordForms, SaveNeedsTheSamePasswordTwice) {
  TPasswordSaveForm form{TSecret()};
  QPushButton* ok = form.Buttons->button(QDialogButtonBox::Ok);
  struct {
    const char* First;
    const char* Second;
    bool Ok;
  } cases[] = {{"", "", false}, {"abc", "", false}, {"abc", "abd", false}, {"abc", "ABC", false}, {"abc", "abc", true}};
  // Both fields are cleared first, so the Ok state depends on this pair alone; "abc" against "ABC"
  // shows the comparison is case-sensitive.
  for (const auto& c : cases) {
    form.Password->clear();
    form.Again->clear();
    QTest::keyClicks(form.Password, c.First);
    QTest::keyClicks(form.Again, c.Second);
    EXPECT_EQ(ok->isEnabled(), c.Ok) << c.First << " / " << c.Second;
  }
  // Take returns the last matching pair's text and leaves the field empty afterwards.
  TSecret s = form.Take();
  EXPECT_EQ(s.View(), "abc");
  EXPECT_TRUE(form.Password->text().isEmpty());
}

TEST(PasswordForms, SaveOffersTheSuggestedPassword) {
  // With a suggested secret the box starts ticked and Ok is enabled without any typing; Take
  // returns the suggestion.
  TPasswordSaveForm form{TSecret("kept")};
  EXPECT_TRUE(form.Suggest->isChecked());
  EXPECT_TRUE(form.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_EQ(form.Take().View(), "kept");
}

TEST(PasswordForms, OpenTakesThePasswordAndTheChoiceForAll) {
  TPasswordOpenForm form;
  QTest::keyClicks(form.Password, "s3cret");
  // Ticking ForAll doesn't change what Take returns.
  form.ForAll->setChecked(true);
  EXPECT_EQ(form.Password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(form.Take().View(), "s3cret");
}
