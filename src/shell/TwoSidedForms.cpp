/*
 * Runs a four-page wizard that records in a TDuplexCode how a printer handles two-sided printing,
 * and shows the message box before each pass of manual two-sided printing. MakeChoicePage builds
 * each wizard page as two exclusive radio buttons whose word-wrapped labels also select them when
 * clicked. RunDuplexWizard stacks the pages, preselects buttons from the incoming code, moves
 * between pages with Back and Next, and writes a new code only when the dialog is accepted.
 * ShowPassInstruction reads the same code's Manual bits to tell the user which way to put the
 * sheets back.
 */
#include "shell/TwoSidedForms.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <functional>

#include "base/Format.h"
#include "base/Prompt.h"

namespace {
// Converts through DisplayText into a QString; the wizard's labels, headings and the pass
// instruction all go through it.
QString Text(std::string_view s) { return QString::fromStdString(DisplayText(s)); }

const char kHeading[] =
    "In order to print the document pages in the correct order, Korvelin requires the following information "
    "about your printer (please click on the appropriate radio button below).";
const char kDuplexHeading[] =
    "Duplex printers allow to print double-sided documents in two ways. Please select the appropriate radio "
    "button below.";
const char kTestHelp[] =
    "To determine which way your printer works, you might want to conduct this little printing test:\r\r1) place "
    "a sheet of paper in the input tray of your printer. Pencil a cross or any mark on the upper surface of that "
    "sheet.\r2) create a new document in Korvelin, and type a few words.\r3) call the Korvelin Print dialog up "
    "(File | Print...)\r4) print the document.\r\rNow take a look at the resulting page.\r\ra) Did the document "
    "text get printed on the same side as the pencilled cross or mark? Then this printer prints on the front side "
    "of sheets from the input tray.\r\rb) Did the document text get printed on the blank side of the sheet (no "
    "pencilled cross or mark)? This printer prints on the reverse side of sheets from the input tray.";

// A text that chooses its radio button when clicked.
class TClickLabel : public QLabel {
 public:
  TClickLabel(const QString& text, QWidget* parent, std::function<void()> clicked)
      : QLabel(text, parent), clicked_(std::move(clicked)) {}

 protected:
  // Any mouse press runs the callback, which clicks the paired radio button; the base handler is
  // not called.
  void mousePressEvent(QMouseEvent*) override { clicked_(); }

 private:
  // Set once in the constructor and called on every press.
  std::function<void()> clicked_;
};

// One page of the wizard: two radio buttons with word-wrapped texts.
struct TChoicePage {
  QWidget* Page;
  QRadioButton* First;
  QRadioButton* Second;
};

// Buttons and labels are parented to the new page, and the QButtonGroup makes the two buttons
// exclusive within this page only, so each page keeps its own answer while it is hidden in the
// stack.
TChoicePage MakeChoicePage(QWidget* parent, const char* first, const char* second) {
  auto* page = new QWidget(parent);
  auto* layout = new QVBoxLayout(page);
  TChoicePage p{page, new QRadioButton(page), new QRadioButton(page)};
  auto* group = new QButtonGroup(page);
  // Each button is aligned to the top of its row, so beside a wrapped multi-line label it stays
  // level with the first line; the label takes the stretch.
  for (auto [button, text] : {std::pair{p.First, first}, std::pair{p.Second, second}}) {
    auto* row = new QHBoxLayout;
    auto* label = new TClickLabel(Text(text), page, [button] { button->click(); });
    label->setWordWrap(true);
    row->addWidget(button, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    layout->addLayout(row);
    group->addButton(button);
  }
  // The trailing stretch keeps the rows at the top; anything added to the page layout later, such
  // as the Help button, goes below it.
  layout->addStretch(1);
  return p;
}
}  // namespace

// `code` is both the starting point and, on acceptance only, the result.
bool RunDuplexWizard(QWidget* parent, const std::string& printer, TDuplexCode& code) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QString::fromStdString(Format("Two-sided Printing Options for \"%s\"", printer)));
  auto* layout = new QVBoxLayout(&dialog);
  auto* heading = new QLabel(&dialog);
  heading->setWordWrap(true);
  layout->addWidget(heading);
  auto* stack = new QStackedWidget(&dialog);
  layout->addWidget(stack, 1);
  TChoicePage main = MakeChoicePage(stack,
      "This is not a duplex printer, ie it cannot print on both sides of a paper sheet automatically.\rOr this is "
      "a duplex printer but you want to print in single-sided mode.",
      "This is a duplex printer, ie it has full support for automatic double-sided printing (please check in your "
      "printer's manual).");
  TChoicePage side = MakeChoicePage(stack, "This printer prints on the front side of sheets from the input tray",
                                    "This printer prints on the reverse side of sheets from the input tray");
  // Help sits on the side page only, after its stretch, and shows the pencil-mark test that
  // answers that page's question.
  auto* help = new QPushButton("&Help...", side.Page);
  side.Page->layout()->addWidget(help);
  TChoicePage output = MakeChoicePage(stack,
      "This printer sends sheets to the output tray with the printed side facing UP",
      "This printer sends sheets to the output tray with the printed side facing DOWN");
  TChoicePage binding = MakeChoicePage(stack,
      "Binding or stapling can be done either along the short or long edge of pages. With Korvelin, the choice of "
      "short or long-edge book binding is actually determined by the page orientation.",
      "You want to print tablets with the binding along the short edge of the pages. This option reverses the back "
      "side of the page so that the pages can be read calendar-style.");
  // Stack indices follow this order: 0 duplex or not, 1 printed side, 2 output facing, 3 binding;
  // show() and both navigation handlers rely on it. The lines after it preselect from `code`:
  // Duplex picks the second main button, Manual bit 1 the front side, Manual bit 2 the face-up
  // output, Binding the calendar-style option.
  for (auto* p : {main.Page, side.Page, output.Page, binding.Page}) stack->addWidget(p);
  (code.Duplex ? main.Second : main.First)->setChecked(true);
  (code.Manual & 1 ? side.First : side.Second)->setChecked(true);
  (code.Manual & 2 ? output.First : output.Second)->setChecked(true);
  (code.Binding ? binding.Second : binding.First)->setChecked(true);

  auto* buttons = new QHBoxLayout;
  auto* back = new QPushButton("< &Back", &dialog);
  auto* next = new QPushButton("&Next >", &dialog);
  auto* cancel = new QPushButton("Cancel", &dialog);
  next->setDefault(true);
  buttons->addStretch(1);
  for (auto* b : {back, next, cancel}) buttons->addWidget(b);
  layout->addLayout(buttons);

  // Every page change goes through show(): it also switches the heading (the duplex one only on
  // page 3), disables Back on page 0 and turns Next into OK on pages 2 and 3, the last page of
  // either path.
  auto show = [&](int page) {
    stack->setCurrentIndex(page);
    heading->setText(Text(page == 3 ? kDuplexHeading : kHeading));
    back->setEnabled(page != 0);
    next->setText(page == 2 || page == 3 ? "OK" : "&Next >");
  };
  show(0);
  // These lambdas capture locals by reference, which holds because exec() below blocks until the
  // dialog is closed.
  QObject::connect(help, &QPushButton::clicked, &dialog, [&] { ShowMessage(kTestHelp); });
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  // Back retraces the path: from output (2) to side (1), and from side or binding straight to page
  // 0, since binding is reached directly from it.
  QObject::connect(back, &QPushButton::clicked, &dialog, [&] { show(stack->currentIndex() == 2 ? 1 : 0); });
  // Next branches on the first answer: duplex goes 0 to 3, otherwise 0 to 1 to 2; Next on page 2
  // or 3 accepts the dialog.
  QObject::connect(next, &QPushButton::clicked, &dialog, [&] {
    switch (stack->currentIndex()) {
      case 0: show(main.Second->isChecked() ? 3 : 1); break;
      case 1: show(2); break;
      default: dialog.accept(); break;
    }
  });
  dialog.resize(520, 300);
  // Cancel, Escape or closing the window returns false and leaves `code` unchanged.
  if (dialog.exec() != QDialog::Accepted) return false;
  TDuplexCode chosen;
  // A duplex printer keeps the old Manual bits, as their pages were skipped, and a non-duplex one
  // always gets Binding 0. Example: single-sided, front side, face down gives Duplex 0, Manual 1,
  // Binding 0.
  chosen.Duplex = main.Second->isChecked() ? 1 : 0;
  chosen.Binding = chosen.Duplex && binding.Second->isChecked() ? 1 : 0;
  chosen.Manual = chosen.Duplex ? code.Manual
                                : (side.First->isChecked() ? 1 : 0) | (output.First->isChecked() ? 2 : 0);
  code = chosen;
  return true;
}

// Pass 0 asks for blank sheets; any other pass asks for the printed sheets back, blank side facing
// UP when Manual bit 1 is set and DOWN otherwise, with a singular text for one sheet.
bool ShowPassInstruction(QWidget* parent, const std::string& printer, int32_t sheets, int32_t pass,
                         const TDuplexCode& code) {
  std::string text;
  const char* facing = code.Manual & 1 ? "UP" : "DOWN";
  if (pass == 0)
    text = Format("Please place %d blank paper sheet(s) in the input tray of your printer, then click OK.", sheets);
  else if (sheets <= 1)
    text = Format("When printing of the first side is complete, please move the sheet of paper back into the input "
                  "tray with the blank side facing %s, then click OK.", facing);
  else
    text = Format("When printing of the %d page(s) is complete, please move the stack of printed pages back into the "
                  "input tray with the blank side facing %s, then click OK.", sheets, facing);
  QMessageBox box(QMessageBox::Information, QString::fromStdString(Format("Two-Sided Printing (%s)", printer)),
                  Text(text), QMessageBox::Ok | QMessageBox::Cancel, parent);
  QPushButton* tip = nullptr;
  // Only pass 1 offers the tip about rotating the stack.
  if (pass == 1) tip = box.addButton("Important &Tip...", QMessageBox::HelpRole);
  // A tip click shows the tip and reopens the box, so the loop ends only on another button or a
  // close; anything but OK returns false, which cancels the job.
  for (;;) {
    box.exec();
    if (tip && box.clickedButton() == tip) {
      ShowMessage("Depending on your printer's make and model and on the current printing mode (portrait or "
                  "landscape), you might also need to rotate the stack of pages through 180 degrees before "
                  "reinserting it into the input tray. To find out about your printer's specific behavior, we "
                  "suggest that you first print short test documents both in portrait and landscape mode.");
      continue;
    }
    return box.clickedButton() == box.button(QMessageBox::Ok);
  }
}
