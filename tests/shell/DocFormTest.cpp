#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <set>
#include <filesystem>
#include <fstream>

#include "base/Utf8.h"
#include "editing/History.h"
#include "editing/Operation.h"
#include "editing/Perform.h"
#include "formats/DocOptions.h"
#include "formats/Driver.h"
#include "formats/FormatCodes.h"
#include "layout/Page.h"
#include "model/Notes.h"
#include "model/Sections.h"
#include <unistd.h>
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// The first paragraph without its mark.
std::string FirstPar(TDoc& doc) {
  std::u16string w = doc.Par(0)->WideText();
  if (!w.empty()) w.pop_back();
  return Utf16ToUtf8(w);
}

class DocFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_.SetDispatcher(&d_);
    main_.show();
    TOptions& o = OptionsHolder().Options;
    o.Ruler = o.VerRuler = true;
    o.ScrollBars = 3;
    o.NewDoc_Maximize = false;
  }
  void TearDown() override { d_.CloseAll(true); }
  TScriptedPrompter prompter_;
  TDocDispatcher d_;
  TMainForm main_;
};
}  // namespace

TEST_F(DocFormTest, ControlsAroundTheTextArea) {
  TDoc* doc = d_.NewDoc();
  ASSERT_NE(doc, nullptr);
  TDocForm* form = TDocForm::Of(*doc);
  ASSERT_NE(form, nullptr);
  form->resize(600, 500);
  QApplication::processEvents();
  QWidget* text = form->TextArea();
  // The rulers keep 24 pixels above and to the left of the text area.
  EXPECT_EQ(text->y(), 24);
  EXPECT_EQ(text->x(), 24);
  OptionsHolder().Options.Ruler = false;
  form->ApplyViewSettings();
  EXPECT_EQ(text->y(), 0);
  // Draft view has no vertical ruler.
  form->SetViewMode(1);
  EXPECT_EQ(text->x(), 0);
  OptionsHolder().Options.Ruler = true;
}

TEST_F(DocFormTest, ZoomKindsFollowTheWindow) {
  TDoc* doc = d_.NewDoc();
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 600);
  QApplication::processEvents();
  form->SetZoom(900);
  EXPECT_EQ(doc->Zoom, 500);
  form->SetZoom(3);
  EXPECT_EQ(doc->Zoom, 10);
  form->SetZoomKind(zkWholePage);
  int32_t small = doc->Zoom;
  form->resize(1400, 1300);
  QApplication::processEvents();
  EXPECT_GT(doc->Zoom, small);
  // A percentage sets the kind back to 0.
  form->SetZoom(100);
  EXPECT_EQ(form->ZoomKind(), zkPercent);
  for (int i = 0; i < 60; ++i) form->ZoomStep(10);
  EXPECT_EQ(doc->Zoom, 500);
}

TEST_F(DocFormTest, PagesShowTheirText) {
  TDoc* doc = d_.NewDoc();
  for (char16_t c : std::u16string(u"Quick brown foxes jump")) TypeCharacter(*doc, c);
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 600);
  QApplication::processEvents();
  QImage shot = form->TextArea()->grab().toImage();
  QRect page = form->PageRect(0).translated(int(-form->Origin().X), int(-form->Origin().Y));
  ASSERT_FALSE(page.isEmpty());
  // Dark pixels across many columns inside the page: glyphs, not a frame or the caret.
  std::set<int> columns;
  QRect inside = page.adjusted(4, 4, -4, -4).intersected(QRect(QPoint(), shot.size() / shot.devicePixelRatio()));
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (qGray(shot.pixel(QPoint(x, y) * shot.devicePixelRatio())) < 100) columns.insert(x);
  EXPECT_GE(columns.size(), 40u);
}

TEST_F(DocFormTest, SideBySide) {
  fs::path file = fs::temp_directory_path() / ("korvelin-long-" + std::to_string(::getpid()) + ".rtf");
  {
    std::ofstream out(file);
    out << "{\\rtf1\\ansi ";
    for (int i = 0; i < 200; ++i) out << "Line " << i << "\\par ";
    out << "}";
  }
  TDoc* a = d_.OpenDoc(file);
  TDoc* b = d_.NewDoc();
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 120; ++i) TypeCharacter(*b, u'x');
  main_.resize(1200, 900);
  QApplication::processEvents();
  // A document area of 1004 x 604 pixels.
  QSize frame = main_.Area()->size() - main_.Area()->viewport()->size();
  main_.Area()->setFixedSize(QSize(1004, 604) + frame);
  QApplication::processEvents();
  ASSERT_EQ(main_.Area()->viewport()->size(), QSize(1004, 604));
  OptionsHolder().Options.SideBySide_Orientation = true;
  OptionsHolder().Options.SideBySide_SyncScroll = false;
  main_.ActivateDoc(*a);
  ASSERT_TRUE(main_.ExecuteCommand(90400));
  ASSERT_TRUE(main_.SideBySide.Active());
  TDocForm* fa = TDocForm::Of(*a);
  TDocForm* fb = TDocForm::Of(*b);
  EXPECT_EQ(fa->geometry(), QRect(0, 0, 500, 600));
  EXPECT_EQ(fb->geometry(), QRect(500, 0, 500, 600));
  // Synchronized scrolling keeps the distance: B 300 further down follows A.
  OptionsHolder().Options.SideBySide_Zoom = 100;
  // B is the long one here: A above, B 300 pixels further down.
  main_.ExecuteCommand(90406);
  fb->ScrollTo(0, 0);
  fa->ScrollTo(0, 300);
  ASSERT_EQ(fa->Origin().Y, 300);
  main_.ExecuteCommand(90401);
  fb->ScrollTo(0, 100);
  EXPECT_EQ(fa->Origin().Y, 400);
  fb->ScrollTo(0, 0);
  EXPECT_EQ(fa->Origin().Y, 300);
  // Closing either document ends the mode.
  d_.CloseDoc(*b, true);
  EXPECT_FALSE(main_.SideBySide.Active());
  fs::remove(file);
  OptionsHolder().Options.SideBySide_SyncScroll = false;
}

TEST_F(DocFormTest, KeysAndClicksEditTheDocument) {
  TDoc* doc = d_.NewDoc();
  ASSERT_NE(doc, nullptr);
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 600);
  QApplication::processEvents();
  QWidget* text = form->TextArea();
  QTest::keyClicks(text, "Hello world");
  QTest::keyClick(text, Qt::Key_Backspace);
  EXPECT_EQ(FirstPar(*doc), "Hello worl");
  // Undo takes the Backspace, then the last word with its blank, then the first.
  TUndoHistory& h = HistoryOf(*doc);
  for (const char* expected : {"Hello world", "Hello", ""}) {
    h.Undo();
    EXPECT_EQ(FirstPar(*doc), expected);
  }
  while (h.CanRedo()) h.Redo();
  EXPECT_EQ(FirstPar(*doc), "Hello worl");

  // Caret keys: Home, Ctrl+Right and Shift+End select, typing replaces.
  QTest::keyClick(text, Qt::Key_Home);
  EXPECT_EQ(doc->Caret, TPosition(0, 0));
  QTest::keyClick(text, Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClicks(text, "there");
  EXPECT_EQ(FirstPar(*doc), "Hello there");
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "x");
  QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(text, Qt::Key_Delete);
  EXPECT_EQ(FirstPar(*doc), "ello there");
  EXPECT_EQ(doc->Caret, TPosition(0, 0));

  // A click right of the first line puts the caret at its end; Shift+click
  // then selects from there back to a click left of the line.
  const QRect page = form->PageRect(0);
  ASSERT_FALSE(page.isNull());
  const QPoint origin(int(form->Origin().X), int(form->Origin().Y));
  const int y = page.top() + (doc->Zoom * 96 / 100) + 4 - origin.y();  // inside the first line below a 1" margin
  QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(page.right() - 20 - origin.x(), y));
  EXPECT_EQ(doc->Caret, TPosition(0, 10));
  QTest::mouseClick(text, Qt::LeftButton, Qt::ShiftModifier, QPoint(page.left() + 2 - origin.x(), y));
  EXPECT_EQ(doc->Caret, TPosition(0, 0));
  EXPECT_EQ(doc->Selection.First().End, TPosition(0, 10));
}

TEST_F(DocFormTest, CaretKeysWorkAfterEdits) {
  TDoc* doc = d_.NewDoc();
  ASSERT_NE(doc, nullptr);
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 600);
  QApplication::processEvents();
  QWidget* text = form->TextArea();
  QTest::keyClicks(text, "first line");
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "second");
  ASSERT_EQ(doc->Caret, TPosition(1, 6));
  TLinePlace place = DocLayout(*doc).EnsurePosition(doc->Caret);
  ASSERT_NE(place.Line, nullptr);
  EXPECT_NE(place.Page, nullptr);
  QTest::keyClick(text, Qt::Key_Up);
  EXPECT_EQ(doc->Caret.Par, 0);
  QTest::keyClick(text, Qt::Key_Down);
  EXPECT_EQ(doc->Caret.Par, 1);
}

TEST_F(DocFormTest, PageKeysMoveTheCaretByAScreen) {
  TDoc* doc = d_.NewDoc();
  ASSERT_NE(doc, nullptr);
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 500);
  QApplication::processEvents();
  QWidget* text = form->TextArea();
  for (int i = 0; i < 120; ++i) {
    QTest::keyClicks(text, "line " + QString::number(i));
    QTest::keyClick(text, Qt::Key_Return);
  }
  QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(doc->Caret, TPosition(0, 0));
  const int64_t top = form->Origin().Y;
  QTest::keyClick(text, Qt::Key_PageDown);
  const int32_t after = doc->Caret.Par;
  EXPECT_GT(form->Origin().Y, top);
  EXPECT_GT(after, 5);  // a screen of short lines further down
  QTest::keyClick(text, Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_GT(doc->Caret.Par, after);
  EXPECT_EQ(doc->Selection.First().Start.Par, after);  // Shift extends from where it was
  const int32_t end = doc->Caret.Par;
  QTest::keyClick(text, Qt::Key_PageUp);
  EXPECT_LT(doc->Caret.Par, end);
  QTest::keyClick(text, Qt::Key_PageUp);
  EXPECT_EQ(doc->Caret.Par, 0);  // at the top: the first line
  EXPECT_TRUE(doc->Selection.IsCaret());
}

TEST_F(DocFormTest, CaretStandsBetweenGlyphs) {
  QApplication::setCursorFlashTime(0);  // no blinking while the text area is grabbed
  TDoc* doc = d_.NewDoc();
  ASSERT_NE(doc, nullptr);
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 500);
  QApplication::processEvents();
  QWidget* text = form->TextArea();
  QTest::keyClicks(text, "IIII");
  for (int zoom : {100, 170, 300}) {
    SCOPED_TRACE(zoom);
    form->SetZoom(zoom);
    QTest::keyClick(text, Qt::Key_Home);
    QTest::keyClick(text, Qt::Key_Right);
    QTest::keyClick(text, Qt::Key_Right);
    QApplication::processEvents();
    text->setFocus();
    ASSERT_TRUE(text->hasFocus() || QApplication::focusWidget() == text);
    const QImage with = text->grab().toImage();
    text->clearFocus();
    const QImage without = text->grab().toImage();
    text->setFocus();
    ASSERT_EQ(with.size(), without.size());
    // The caret: the columns where the two pictures differ.
    int left = -1, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) {
          if (left < 0 || x < left) left = x;
          right = std::max(right, x);
          if (top < 0) top = y;
          bottom = y;
        }
    ASSERT_GE(left, 0) << "no caret drawn";
    // Stems of the glyphs at the caret's middle (serifs touch, waves run below): two left
    // of it, two right, none under it.
    int runsLeft = 0, runsRight = 0;
    bool inRun = false;
    const int from = top + (bottom - top) * 2 / 5, to = top + (bottom - top) * 3 / 5;
    const QRect page = form->PageRect(0).translated(int(-form->Origin().X), int(-form->Origin().Y));
    for (int x = std::max(0, page.left() + 2); x < std::min(without.width(), page.right() - 2); ++x) {
      bool ink = false;
      for (int y = from; y <= to && !ink; ++y) ink = qGray(without.pixel(x, y)) < 128;
      if (ink && !inRun) (x < left ? runsLeft : runsRight)++;
      if (ink && x >= left && x <= right) ADD_FAILURE() << "caret over ink at " << x;
      inRun = ink;
    }
    EXPECT_EQ(runsLeft, 2);
    EXPECT_EQ(runsRight, 2);
  }
}

TEST_F(DocFormTest, GoToBookmarksAndNotes) {
  fs::path file = fs::temp_directory_path() / ("korvelin-goto-" + std::to_string(::getpid()) + ".rtf");
  {
    std::ofstream out(file);
    out << "{\\rtf1\\ansi One\\par Two{\\super\\chftn{\\footnote \\pard{\\super\\chftn} A note.}}\\par "
           "Three {\\*\\bkmkstart beta}three{\\*\\bkmkend beta}\\par "
           "{\\*\\bkmkstart alpha}Four{\\*\\bkmkend alpha}\\par Five\\par}";
  }
  TDoc* doc = d_.OpenDoc(file);
  ASSERT_NE(doc, nullptr);
  TDocForm* form = TDocForm::Of(*doc);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(main_.ExecuteCommand(4500));
  QApplication::processEvents();
  auto* dialog = main_.findChild<QDialog*>();
  ASSERT_NE(dialog, nullptr);
  auto* targets = dialog->findChildren<QComboBox*>().at(0);
  auto* names = dialog->findChildren<QComboBox*>().at(1);
  QPushButton* go = nullptr;
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->isDefault()) go = b;
  ASSERT_NE(go, nullptr);

  targets->setCurrentIndex(targets->findText("Bookmark"));
  auto radios = dialog->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  radios[1]->setChecked(true);  // by location
  ASSERT_EQ(names->count(), 2);
  EXPECT_EQ(names->itemText(0), "beta");
  radios[0]->setChecked(true);  // by name
  EXPECT_EQ(names->itemText(0), "alpha");
  EXPECT_EQ(go->text(), "&Go");
  names->setCurrentIndex(1);  // beta
  go->click();
  EXPECT_EQ(doc->Selection.First().Start, TPosition(2, 6));
  EXPECT_EQ(doc->Selection.First().End, TPosition(2, 11));

  targets->setCurrentIndex(targets->findText("Footnote"));
  EXPECT_EQ(go->text(), "&Next");
  go->click();  // none after the caret: it stays
  EXPECT_EQ(doc->Selection.First().Start, TPosition(2, 6));
  targets->setCurrentIndex(targets->findText("Endnote"));
  EXPECT_FALSE(go->isEnabled());  // no endnotes
  targets->setCurrentIndex(targets->findText("Footnote"));
  doc->Caret = TPosition(0, 0);
  doc->Selection.Set(TRange(doc->Caret));
  dialog->findChildren<QLineEdit*>().at(0)->setText("1");
  go->click();
  EXPECT_EQ(doc->Caret, TPosition(1, 3));
  dialog->hide();
  fs::remove(file);
}

namespace {
// The text of paragraphs first..last joined by '|', without their marks.
std::string Paragraphs(TDoc& doc, int32_t first, int32_t last) {
  std::string out;
  for (int32_t i = first; i <= last; ++i) {
    std::u16string w = doc.Par(i)->WideText();
    if (!w.empty()) w.pop_back();
    out += (i > first ? "|" : "") + Utf16ToUtf8(w);
  }
  return out;
}
// The text a page shows as its header or footer.
std::string Shown(TDoc& doc, int32_t page, bool header) {
  const TPage& p = *DocLayout(doc).Pages[size_t(page)];
  int32_t first = 0, last = 0;
  if (!HeaderFooterParagraphs(doc, header ? p.HeaderStory : p.FooterStory, first, last)) return "(none)";
  return Paragraphs(doc, first, last);
}
int DarkPixels(const QImage& shot, QRect r) {
  int n = 0;
  r = r.intersected(QRect(QPoint(), shot.size() / shot.devicePixelRatio()));
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(shot.pixel(QPoint(x, y) * shot.devicePixelRatio())) < 100) ++n;
  return n;
}
}  // namespace

TEST_F(DocFormTest, HeadersAndFootersAreEditedInPlace) {
  TDoc* doc = d_.NewDoc();
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 600);
  QApplication::processEvents();
  QWidget* text = form->TextArea();
  QTest::keyClicks(text, "Body text");
  const TPosition bodyCaret = doc->Caret;
  TUndoHistory& h = HistoryOf(*doc);
  const int32_t before = h.UndoIndex;

  // Entering makes the six empty texts as one operation and puts the caret
  // into the page's header.
  ASSERT_TRUE(main_.ExecuteCommand(7200));
  EXPECT_EQ(doc->HeaderFooterEditing, 0);
  for (uint32_t slot : doc->Sections[0]->HeaderFooter) EXPECT_NE(slot, 0u);
  EXPECT_EQ(h.UndoIndex, before + 1);
  EXPECT_EQ(h.Last()->Kind, okHeaderFooter);
  ASSERT_EQ(doc->Story(doc->Caret.Par), stHeadersFooters);
  QTest::keyClicks(text, "Top words");
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, "more");
  EXPECT_EQ(Shown(*doc, 0, true), "Top words|more");
  // The caret keys stay inside this header.
  for (int i = 0; i < 3; ++i) QTest::keyClick(text, Qt::Key_Down);
  QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Paragraphs(*doc, doc->Caret.Par, doc->Caret.Par), "more");
  QTest::keyClick(text, Qt::Key_Up);
  QTest::keyClick(text, Qt::Key_Up);
  QTest::keyClick(text, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(doc->Caret.Char, 0);
  EXPECT_EQ(Paragraphs(*doc, doc->Caret.Par, doc->Caret.Par), "Top words");

  // The header is painted in the top margin; hiding the body leaves the body area blank.
  const QPoint origin(int(form->Origin().X), int(form->Origin().Y));
  const QRect page = form->PageRect(0).translated(-origin);
  const int inch = doc->Zoom * 96 / 100;
  const QRect headerBand(page.left() + 4, page.top() + inch / 2, page.width() - 8, inch / 2 - 2);
  const QRect bodyBand(page.left() + 4, page.top() + inch + 2, page.width() - 8, inch / 2);
  QImage shot = text->grab().toImage();
  EXPECT_GT(DarkPixels(shot, headerBand), 20);
  ASSERT_TRUE(main_.ExecuteCommand(7300));
  EXPECT_EQ(DarkPixels(text->grab().toImage(), bodyBand), 0);
  ASSERT_TRUE(main_.ExecuteCommand(7300));

  // 7350 goes to the footer; the text typed there is the page's footer.
  ASSERT_TRUE(main_.ExecuteCommand(7350));
  QTest::keyClicks(text, "Bottom");
  EXPECT_EQ(Shown(*doc, 0, false), "Bottom");
  // The first section has no previous one to take over from.
  ASSERT_TRUE(main_.ExecuteCommand(7340));
  EXPECT_TRUE(prompter_.Shown.empty());

  // A click into the header puts the caret there.
  const QRect now = form->PageRect(0).translated(-int(form->Origin().X), -int(form->Origin().Y));
  QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(now.left() + inch * 5 / 4 + 2, now.top() + inch / 2 + 4));
  EXPECT_EQ(Paragraphs(*doc, doc->Caret.Par, doc->Caret.Par), "Top words");

  // Leaving brings back the body selection; the body text is untouched.
  ASSERT_TRUE(main_.ExecuteCommand(7200));
  EXPECT_EQ(doc->HeaderFooterEditing, -1);
  EXPECT_EQ(doc->Caret, bodyCaret);
  EXPECT_EQ(FirstPar(*doc), "Body text");

  // Saved and read again in both formats.
  fs::path dir = fs::temp_directory_path() / ("korvelin-hf-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (int format : {int(fcRtf), int(fcDocx)}) {
    fs::path file = dir / (format == fcRtf ? "hf.rtf" : "hf.docx");
    TDocSavingOptions o;
    o.Format = format;
    o.FileName = file;
    o.Copy = true;
    ASSERT_EQ(SaveDocument(*doc, o), srSaved);
    TDoc* again = d_.OpenDoc(file);
    ASSERT_NE(again, nullptr);
    DocLayout(*again).Paginate(0, 1);
    EXPECT_EQ(Shown(*again, 0, true), "Top words|more") << file;
    EXPECT_EQ(Shown(*again, 0, false), "Bottom") << file;
  }
  fs::remove_all(dir);
}

TEST_F(DocFormTest, HeadersOfSections) {
  // Two sections; the second starts with a header of its own.
  fs::path file = fs::temp_directory_path() / ("korvelin-hf2-" + std::to_string(getpid()) + ".rtf");
  {
    std::ofstream out(file);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\header First head\\par}one\\par\\sect\\sectd\\sbkpage"
           "{\\header Second head\\par}two\\par}";
  }
  TDoc* doc = d_.OpenDoc(file);
  fs::remove(file);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->Sections.size(), 2u);
  TDocForm* form = TDocForm::Of(*doc);
  form->resize(700, 600);
  QApplication::processEvents();
  form->EnterHeaderFooter(0, false);
  ASSERT_GE(DocLayout(*doc).PageCount(), 2);
  EXPECT_EQ(Shown(*doc, 0, true), "First head");
  // 7401 and 7400 go to the page that shows another header.
  ASSERT_TRUE(main_.ExecuteCommand(7401));
  EXPECT_EQ(doc->HeaderFooterEditing, 1);
  EXPECT_EQ(Paragraphs(*doc, doc->Caret.Par, doc->Caret.Par), "Second head");
  ASSERT_TRUE(main_.ExecuteCommand(7400));
  EXPECT_EQ(doc->HeaderFooterEditing, 0);
  ASSERT_TRUE(main_.ExecuteCommand(7401));
  // "Same as previous" on an own text asks; No keeps it, Yes takes the first section's.
  prompter_.Answers = {TPromptAnswer::No, TPromptAnswer::Yes};
  ASSERT_TRUE(main_.ExecuteCommand(7340));
  EXPECT_EQ(Shown(*doc, 1, true), "Second head");
  ASSERT_TRUE(main_.ExecuteCommand(7340));
  ASSERT_EQ(prompter_.Shown.size(), 2u);
  EXPECT_EQ(Shown(*doc, 1, true), "First head");
  // Again: the header taken over becomes a copy of its own, edited apart.
  ASSERT_TRUE(main_.ExecuteCommand(7340));
  EXPECT_NE(doc->Sections[1]->HeaderFooter[hfHeader], doc->Sections[0]->HeaderFooter[hfHeader]);
  EXPECT_EQ(Shown(*doc, 1, true), "First head");
  QTest::keyClicks(form->TextArea(), "X");
  EXPECT_EQ(Shown(*doc, 1, true), "XFirst head");
  EXPECT_EQ(Shown(*doc, 0, true), "First head");
}
