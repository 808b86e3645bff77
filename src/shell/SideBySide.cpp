/*
 * Puts two document windows side by side in the MDI area and restores them afterwards. When no
 * pair is active, Start records each window's geometry, maximized state and zoom; a later Start on
 * an active pair keeps those first records. End and DocumentClosing restore them through Put. A
 * non-null a_ means a pair is active, and the pointers, saved records and offsets always move
 * together. Scrolled makes the other window follow at the offset fixed by SwitchSync, and
 * following_ stops the follower's own scroll from echoing back.
 */
#include "shell/SideBySide.h"

#include <QMdiArea>

#include "model/Document.h"
#include "settings/OptionsHolder.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"
#include "shell/ViewGeometry.h"

namespace {
TOptions& Opts() { return OptionsHolder().Options; }
}  // namespace

TSideBySide::TSaved TSideBySide::Save(TDoc& doc, bool maximized) {
  TSaved s;
  if (TDocForm* f = TDocForm::Of(doc)) {
    // For a maximized window the normal geometry is kept, so restoring brings back its unmaximized
    // frame.
    s.Geometry = f->isMaximized() ? f->normalGeometry() : f->geometry();
    // The partner counts as maximized when the active window was, so End maximizes it too.
    s.Maximized = maximized || f->isMaximized();
    s.ZoomKind = f->ZoomKind();
  }
  s.Zoom = doc.Zoom;
  return s;
}

void TSideBySide::Put(TDoc& doc, const TSaved& s) {
  TDocForm* f = TDocForm::Of(doc);
  if (!f) return;
  // The window is shown normal before setGeometry so the geometry applies to its normal frame;
  // maximizing comes last.
  f->showNormal();
  if (s.Geometry.isValid()) f->setGeometry(s.Geometry);
  if (s.ZoomKind == zkPercent)
    f->SetZoom(s.Zoom);
  else
    f->SetZoomKind(s.ZoomKind);
  if (s.Maximized) f->showMaximized();
}

void TSideBySide::Start(TDoc& active, TDoc& partner) {
  // Read before a_ changes: only a fresh start records saved states and resets the offsets.
  bool fresh = !Active();
  TDocForm* fa = TDocForm::Of(active);
  TDocForm* fb = TDocForm::Of(partner);
  if (!fa || !fb || &active == &partner) return;
  // The partner adopts the view mode of the active document.
  if (fb->Doc().ViewMode != active.ViewMode) fb->SetViewMode(active.ViewMode);
  if (fresh) {
    bool aMax = fa->isMaximized();
    savedA_ = Save(active, false);
    savedB_ = Save(partner, aMax);
    offsetA_ = offsetB_ = 0;
  }
  a_ = &active;
  b_ = &partner;
  // The current sub-window is un-maximized first, so a maximized MDI layout does not cover the
  // pair.
  if (QMdiSubWindow* current = main_.Area()->activeSubWindow()) current->showNormal();
  fa->showNormal();
  fb->showNormal();
  Share();
  for (TDocForm* f : {fa, fb}) {
    if (Opts().SideBySide_ZoomKind == zkPercent)
      f->SetZoom(Opts().SideBySide_Zoom);
    else
      f->SetZoomKind(Opts().SideBySide_ZoomKind);
  }
  main_.Area()->setActiveSubWindow(fa);
  // On a fresh start with synchronized scrolling, the partner jumps to the active window's
  // vertical origin and keeps its own horizontal one.
  if (fresh && Opts().SideBySide_SyncScroll) fb->ScrollTo(fb->Origin().X, fa->Origin().Y);
}

void TSideBySide::Share() {
  if (!Active()) return;
  TDocForm* fa = TDocForm::Of(*a_);
  TDocForm* fb = TDocForm::Of(*b_);
  if (!fa || !fb) return;
  QSize area = main_.Area()->viewport()->size();
  TRect32 ra, rb;
  SideBySideRects(area.width(), area.height(), Opts().SideBySide_Orientation, ra, rb);
  fa->showNormal();
  fb->showNormal();
  fa->setGeometry(ra.X, ra.Y, ra.W, ra.H);
  fb->setGeometry(rb.X, rb.Y, rb.W, rb.H);
}

void TSideBySide::End() {
  if (!Active()) return;
  TDoc* active = main_.ActiveDoc();
  TDoc* a = a_;
  TDoc* b = b_;
  // The pair is cleared before restoring, so Active() is false and Scrolled and Share do nothing
  // meanwhile.
  a_ = b_ = nullptr;
  Put(*a, savedA_);
  Put(*b, savedB_);
  if (active) main_.ActivateDoc(*active);
}

void TSideBySide::SwitchSync() {
  // The option is toggled even when no pair is active.
  Opts().SideBySide_SyncScroll = !Opts().SideBySide_SyncScroll;
  if (!Active()) return;
  TDocForm* fa = TDocForm::Of(*a_);
  TDocForm* fb = TDocForm::Of(*b_);
  if (!fa || !fb) return;
  // The offset comes from the current positions: with A at 1000 and B at 1600, offsetA_ is 600, so
  // scrolling A to 2000 moves B to 2600.
  offsetA_ = fb->Origin().Y - fa->Origin().Y;
  offsetB_ = -offsetA_;
}

void TSideBySide::SetOrientation(bool columns) {
  Opts().SideBySide_Orientation = columns;
  Share();
}

void TSideBySide::Swap() {
  if (!Active()) return;
  TDocForm* fa = TDocForm::Of(*a_);
  TDocForm* fb = TDocForm::Of(*b_);
  if (!fa || !fb) return;
  QRect ga = fa->geometry(), gb = fb->geometry();
  fa->setGeometry(gb);
  fb->setGeometry(ga);
  std::swap(a_, b_);
  // Saved records and offsets swap along with the pointers, so each stays with its own document.
  std::swap(savedA_, savedB_);
  std::swap(offsetA_, offsetB_);
}

void TSideBySide::DocumentClosing(TDoc& doc) {
  if (&doc == a_ || &doc == b_) {
    TDoc* other = &doc == a_ ? b_ : a_;
    // Only the surviving window is restored; the closing document's record is dropped.
    TSaved saved = &doc == a_ ? savedB_ : savedA_;
    a_ = b_ = nullptr;
    Put(*other, saved);
  }
}

void TSideBySide::Scrolled(TDocForm& form) {
  if (!Active() || following_ || !Opts().SideBySide_SyncScroll) return;
  TDoc* first = &form.Doc();
  if (first != a_ && first != b_) return;
  TDoc* other = first == a_ ? b_ : a_;
  int64_t offset = first == a_ ? offsetA_ : offsetB_;
  TDocForm* f = TDocForm::Of(*other);
  if (!f) return;
  following_ = true;
  f->ScrollTo(f->Origin().X, form.Origin().Y + offset);
  // The guard is cleared once the follower has moved, so user scrolls of either window are
  // followed again.
  following_ = false;
}
