/*
 * Renders one page of a document to a PNG from the command line. ParseRenderPage turns the
 * arguments into a TRenderPageRequest. RunRenderPage then creates the Qt application and text
 * engine, and Render opens the file read-only, paginates up to the wanted page and applies any
 * selection. Without --client, a page painter draws the page directly into an image of the page's
 * size. With --client, a document window is shown offscreen and its text area is grabbed instead,
 * which is why that path needs a QApplication rather than a QGuiApplication.
 */
#include "app/RenderPageCommand.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <charconv>
#include <cstdio>
#include <memory>

#include "base/Prompt.h"
#include "formats/Driver.h"
#include "layout/DocLayout.h"
#include "model/Document.h"
#include "painting/PagePainter.h"
#include "settings/OptionsHolder.h"
#include "shell/DocForm.h"
#include "shell/TextEngine.h"

namespace {
bool ParseInt(const std::string& s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole string must be a number: "12" and "-3" pass, while "12x", "" and "+5" fail.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParsePosition(const std::string& s, int32_t out[2]) {
  size_t colon = s.find(':');
  int64_t p, c;
  // Splits at the first colon: "3:7" gives paragraph 3, character 7; negatives and values beyond
  // int32 are refused.
  if (colon == std::string::npos || !ParseInt(s.substr(0, colon), p) || !ParseInt(s.substr(colon + 1), c)) return false;
  if (p < 0 || c < 0 || p > INT32_MAX || c > INT32_MAX) return false;
  out[0] = int32_t(p);
  out[1] = int32_t(c);
  return true;
}
}  // namespace

bool ParseRenderPage(const std::vector<std::string>& args, TRenderPageRequest& r, std::string& error) {
  std::vector<std::string> files;
  // Options and file names may be mixed in any order; a repeated option overwrites the earlier
  // value.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and advances i past it; at the end of the list
    // it sets the error instead.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    // --render-page carries the page number itself, counted from 0.
    if (a == "--render-page" || a == "--zoom") {
      int64_t n;
      if (!value(v)) return false;
      if (!ParseInt(v, n)) {
        error = "not a number: " + v;
        return false;
      }
      if (a == "--zoom") {
        // An out-of-range zoom is clamped rather than rejected.
        r.Zoom = ClampedZoom(n);
      } else {
        if (n < 0 || n > INT32_MAX) {
          error = "no page " + v;
          return false;
        }
        r.Page = int32_t(n);
      }
    } else if (a == "--draft") {
      r.Draft = true;
    } else if (a == "--marks") {
      r.Marks = true;
    } else if (a == "--select") {
      if (!value(v)) return false;
      // Splits at the first dash, so "0:0-2:5" runs from paragraph 0, character 0 to paragraph 2,
      // character 5; the two ends may come in either order.
      size_t dash = v.find('-');
      if (dash == std::string::npos || !ParsePosition(v.substr(0, dash), r.SelectFrom) ||
          !ParsePosition(v.substr(dash + 1), r.SelectTo)) {
        error = "not a selection (P:C-P:C): " + v;
        return false;
      }
      r.Select = true;
    } else if (a == "--client") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      int64_t w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 1 ||
          h < 1 || w > 16384 || h > 16384) {
        error = "not a client size (WxH, 1 to 16384): " + v;
        return false;
      }
      r.ClientWidth = int32_t(w);
      r.ClientHeight = int32_t(h);
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      files.push_back(a);
    }
  }
  // Exactly two names are needed: the document and the output PNG.
  if (files.size() != 2) {
    error = "usage: korvelin --render-page N [--zoom Z] [--draft] [--marks] [--select P:C-P:C] [--client WxH] FILE OUT.png";
    return false;
  }
  r.File = files[0];
  r.Out = files[1];
  return true;
}

namespace {
// The text area of a document window sized WxH, scrolled so that the page's
// top stands 10 pixels below the window's top.
int RenderClient(const TRenderPageRequest& r, TDoc& doc) {
  OptionsHolder().Options.SpecSymbols = r.Marks;
  TDocForm form(doc);
  form.SetViewMode(r.Draft ? 1 : 0);
  form.SetZoom(r.Zoom);
  const QSize want(r.ClientWidth, r.ClientHeight);
  form.resize(want);
  form.show();
  // The controls around the text area take their room: grow by what is missing.
  for (int i = 0; i < 3 && form.TextArea()->size() != want; ++i) {
    form.resize(form.size() + want - form.TextArea()->size());
    QApplication::processEvents();
  }
  // A text area that still differs in size is an error rather than a wrongly sized picture.
  if (form.TextArea()->size() != want) {
    std::fprintf(stderr, "korvelin: the text area cannot be %dx%d\n", r.ClientWidth, r.ClientHeight);
    return 1;
  }
  const QRect page = form.PageRect(r.Page);
  // The horizontal scroll position is kept; only the vertical one moves.
  form.ScrollTo(form.Origin().X, page.top() - 10);
  // Processing events here lets the scroll take effect before the text area is grabbed.
  QApplication::processEvents();
  const QImage image = form.TextArea()->grab().toImage();
  if (!image.save(QString::fromStdString(r.Out), "PNG")) {
    std::fprintf(stderr, "korvelin: cannot write \"%s\"\n", r.Out.c_str());
    return 1;
  }
  return 0;
}

int Render(const TRenderPageRequest& r) {
  TDoc doc(true);
  TDocOpeningOptions open;
  open.FileName = r.File;
  open.Silent = true;
  open.ReadOnly = true;
  if (!OpenDocument(doc, open)) {
    std::fprintf(stderr, "korvelin: cannot read \"%s\"\n", r.File.c_str());
    return 1;
  }
  doc.ViewMode = r.Draft ? 1 : 0;
  doc.Zoom = r.Zoom;
  TDocLayout& layout = DocLayout(doc);
  // Pages are added from the current count up to the wanted one; a page still past the end
  // afterwards means the document is shorter.
  if (layout.PageCount() <= r.Page) layout.Paginate(layout.PageCount(), r.Page + 1);
  if (r.Page >= layout.PageCount()) {
    std::fprintf(stderr, "korvelin: \"%s\" has %d pages\n", r.File.c_str(), layout.PageCount());
    return 1;
  }
  if (r.Select) {
    // Clamps each end into the document, so positions past the last paragraph or character land on
    // the last one; an empty document clamps to 0, 0.
    auto clampPos = [&](const int32_t p[2]) {
      int32_t par = std::min(p[0], std::max(0, doc.ParCount() - 1));
      int32_t ch = std::min(p[1], std::max(0, doc.Par(par)->CharCount() - 1));
      return TPosition(par, ch);
    };
    TPosition a = clampPos(r.SelectFrom), b = clampPos(r.SelectTo);
    // Swapping lets the selection be given backwards.
    if (b < a) std::swap(a, b);
    doc.Selection.Set(TRange(a, b));
  }
  // ClientWidth stays 0 unless --client was given.
  if (r.ClientWidth > 0) return RenderClient(r, doc);
  TPagePainter painter(doc);
  painter.Settings.Zoom = r.Zoom;
  painter.Settings.SpecSymbols = r.Marks;
  QSize size = painter.PageSize(r.Page);
  // An empty page, or one above 2^28 pixels, is refused before the image is allocated.
  if (size.isEmpty() || int64_t(size.width()) * size.height() > int64_t(1) << 28) {
    std::fprintf(stderr, "korvelin: page %d cannot be drawn\n", r.Page);
    return 1;
  }
  QImage image(size, QImage::Format_RGB32);
  // Filled white first, because a freshly made QImage holds undefined pixels.
  image.fill(Qt::white);
  {
    QPainter p(&image);
    painter.DrawPage(p, r.Page, QPoint(0, 0), image.rect());
  }
  if (!image.save(QString::fromStdString(r.Out), "PNG")) {
    std::fprintf(stderr, "korvelin: cannot write \"%s\"\n", r.Out.c_str());
    return 1;
  }
  return 0;
}
}  // namespace

int RunRenderPage(int argc, char** argv, const std::vector<std::string>& args) {
  TRenderPageRequest request;
  std::string error;
  if (!ParseRenderPage(args, request, error)) {
    std::fprintf(stderr, "korvelin: %s\n", error.c_str());
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window's own code draws a client area: that needs widgets.
  std::unique_ptr<QGuiApplication> app;
  if (request.ClientWidth > 0)
    app = std::make_unique<QApplication>(argc, argv);
  else
    app = std::make_unique<QGuiApplication>(argc, argv);
  QObject owner;
  CreateTextEngine(&owner);
  // Starts at 1 so that an exception from Render yields a failure status.
  int status = 1;
  try {
    status = Render(request);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvelin: %s\n", DisplayText(e.what()).c_str());
  }
  DestroyTextEngine();
  return status;
}
