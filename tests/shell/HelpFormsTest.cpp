/*
 * Checks that the help window opens on the manual's title page and shows the command index after
 * ShowPage. It also checks that the tips form's Next changes the tip, and that the about text
 * carries the version and licence.
 */
#include <gtest/gtest.h>

#include <QTextBrowser>

#include "shell/HelpForms.h"

TEST(HelpForms, ManualIndexTipsAndAbout) {
  THelpForm help(nullptr);
  EXPECT_TRUE(help.Browser()->toPlainText().contains("Korvelin User Manual"));
  help.ShowPage("index.html");
  QString index = help.Browser()->toPlainText();
  EXPECT_TRUE(index.contains("Index of commands"));
  EXPECT_TRUE(index.contains("File > Open..."));

  TTipsForm tips(nullptr, 0);
  QString first = tips.Tip();
  EXPECT_FALSE(first.isEmpty());
  tips.Next();
  EXPECT_NE(tips.Tip(), first);

  QString about = AboutHtml();
  EXPECT_TRUE(about.contains("Version 1.6.5.9"));
  EXPECT_TRUE(about.contains("LGPL"));
}
