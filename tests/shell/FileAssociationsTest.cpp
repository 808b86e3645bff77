// The document types an association names, the desktop entry written for a
// program without an installed one, and the dialog.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>

#include "base/Errors.h"
#include "shell/Associations.h"
#include "shell/FileAssociationsForm.h"

namespace {
// Joins the types' extensions in order with single spaces, so a whole list compares as one string;
// an empty vector gives "".
std::string Extensions(const std::vector<const TAssociationType*>& types) {
  std::string s;
  for (const TAssociationType* t : types) s += std::string(s.empty() ? "" : " ") + t->Extension;
  return s;
}
}  // namespace

TEST(Associations, SwitchValueNamesTypes) {
  struct {
    const char* Value;
    const char* Types;
  } cases[] = {
      {"", "rtf doc docx odt cod wri kdpr"},  // the usual set leaves plain text alone
      {"txt", "txt"},
      {"rtf_DOCX", "rtf docx"},
      {".rtf__rtf_.kdpr", "rtf kdpr"},  // dots, empty parts and repeats
      {"_", "rtf doc docx odt cod wri kdpr"},
  };
  // The cases show the value split on underscores, leading dots dropped, empty parts and repeats
  // skipped, case folded ("DOCX" gives docx), and an empty or all-underscore value giving the
  // default set.
  for (const auto& c : cases) EXPECT_EQ(Extensions(AssociationTypesFor(c.Value)), c.Types) << c.Value;
  // An unknown extension and a part with a dot inside it both throw rather than being skipped.
  EXPECT_THROW(AssociationTypesFor("rtf_exe"), TError);
  EXPECT_THROW(AssociationTypesFor("a.rtf"), TError);
}

TEST(Associations, ExecQuotesTheProgramName) {
  struct {
    const char* Path;
    const char* Exec;
  } cases[] = {
      {"/opt/k/korvelin", "/opt/k/korvelin"},
      {"/x/100%/k", "/x/100%%/k"},
      {"/home/a b/korvelin", R"("/home/a b/korvelin")"},
      {"/x/a b/100%", R"("/x/a b/100%%")"},
      {"/x/$HOME/`k`", R"("/x/\\$HOME/\\`k\\`")"},
      {"/x/a\"b", R"("/x/a\\"b")"},
      {"/x/a\\b", R"("/x/a\\\\b")"},
  };
  // Per the cases, "%" is always doubled; a path with a space, "$", "`", a quote or a backslash is
  // wrapped in double quotes, where each of those gets two backslashes before it and a backslash
  // becomes four.
  for (const auto& c : cases) EXPECT_EQ(DesktopExecQuote(c.Path), c.Exec) << c.Path;
  // A newline in the path throws, since it would begin a new key line in the entry.
  EXPECT_THROW(UserDesktopEntry("/x/a\nExec=rm"), TError);
  std::string entry = UserDesktopEntry("/opt/k/korvelin");
  // The Exec line ends with %F so opened files are passed to the program.
  EXPECT_NE(entry.find("\nExec=/opt/k/korvelin %F\n"), std::string::npos);
  EXPECT_NE(entry.find("application/x-korvelin-project;"), std::string::npos);
}

TEST(FileAssociationsForm, OffersTheTypesOthersOpen) {
  // The lookup names the desktop file handling each type: rtf gives ours, docx another program's,
  // every other type an empty name.
  TFileAssociationsForm form(nullptr, [](const TAssociationType& t) -> std::string {
    if (std::string(t.Extension) == "rtf") return kDesktopFileName;
    if (std::string(t.Extension) == "docx") return "org.other.Writer.desktop";
    return "";
  });
  QTreeWidget* tree = form.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), int(AssociationTypes().size()));
  QTreeWidgetItem* rtf = tree->topLevelItem(0);
  QTreeWidgetItem* docx = tree->topLevelItem(2);
  // A type already ours shows the program name, is checked and cannot be unchecked.
  EXPECT_EQ(rtf->text(2), "Korvelin");
  EXPECT_EQ(rtf->checkState(0), Qt::Checked);
  EXPECT_FALSE(rtf->flags() & Qt::ItemIsUserCheckable);
  // Column 2 shows the handler without ".desktop", or "(none)" for an empty name.
  EXPECT_EQ(docx->text(2), "org.other.Writer");
  EXPECT_EQ(tree->topLevelItem(1)->text(2), "(none)");
  EXPECT_TRUE(form.Chosen().empty());  // what is ours already is not done again

  // The space bar checks the current row.
  form.show();
  // The form is shown and the tree focused so the key press reaches the tree's current row.
  tree->setFocus();
  tree->setCurrentItem(docx);
  QTest::keyClick(tree, Qt::Key_Space);
  EXPECT_EQ(Extensions(form.Chosen()), "docx");
}
