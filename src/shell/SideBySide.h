#pragma once
// Viewing two documents side by side: the pair, what their windows were
// before, synchronized scrolling.
#include <QRect>
#include <cstdint>

class TDoc;
class TDocForm;
class TMainForm;

class TSideBySide {
 public:
  explicit TSideBySide(TMainForm& main) : main_(main) {}
  bool Active() const { return a_ != nullptr; }
  TDoc* A() const { return a_; }
  TDoc* B() const { return b_; }
  // 90400: starts with `partner` beside the active document, or ends.
  void Start(TDoc& active, TDoc& partner);
  void End();
  void SwitchSync();                 // 90401
  void SetOrientation(bool columns); // 90402 (off) / 90403 (on)
  void Share();                      // 90405
  void Swap();                       // 90406
  void DocumentClosing(TDoc& doc);
  // One of the pair scrolled: the other follows when synchronized.
  void Scrolled(TDocForm& form);

 private:
  struct TSaved {
    QRect Geometry;
    bool Maximized = false;
    int32_t Zoom = 100, ZoomKind = 0;
  };
  TSaved Save(TDoc& doc, bool maximized);
  void Put(TDoc& doc, const TSaved& saved);

  TMainForm& main_;
  TDoc* a_ = nullptr;
  TDoc* b_ = nullptr;
  TSaved savedA_, savedB_;
  int64_t offsetA_ = 0, offsetB_ = 0;
  bool following_ = false;
};
