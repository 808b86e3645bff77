/*
 * Holds the built-in style list and copies styles from one list to another. TImporter imports each
 * style's base first. It reuses a destination style of the same name when the mode or the user
 * allows replacing it, and links next styles only after every style has its place. ImportStyles
 * runs the importer on a clone of the destination and copies the result back only when nobody
 * cancels. EnsureStyle uses it to add a missing built-in style.
 */
#include "model/StyleManager.h"

#include <map>
#include <set>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/ManagerSlot.h"
#include "base/Prompt.h"
#include "model/Fonts.h"
#include "model/ListInfo.h"
#include "model/StyleNames.h"

namespace {
TManagerSlot<TStyleManager> g_slot;

TStyle Named(int32_t id, int32_t base, int32_t next) {
  TStyle s;
  s.StyleId = id;
  s.Name = std::string(BuiltInStyleName(id));
  s.Name2 = std::string(BuiltInStyleName2(id));
  s.BaseStyle = base;
  s.NextStyle = next;
  return s;
}

class TImporter {
 public:
  TImporter(TStyleList& dest, const TStyleList& source, TImportMode mode)
      : dest_(dest), source_(source), mode_(mode) {}

  // The index in `dest_` standing for source style i; -1 for a base cycle.
  int32_t Import(int32_t i) {
    // Results are memoized in done_. visiting_ holds the chain being imported, so a base chain
    // that leads back to a style already on it gets base -1 where the loop closes.
    if (auto it = done_.find(i); it != done_.end()) return it->second;
    if (!visiting_.insert(i).second) return -1;
    const TStyle& src = *source_.Style(i);
    // The base is imported first so that its destination index is known for Take.
    int32_t base = source_.Valid(src.BaseStyle) ? Import(src.BaseStyle) : -1;
    int32_t at = dest_.Find(src.Name);
    if (at >= 0) {
      // When the existing style is not replaced, the source maps to it unchanged and stays out of
      // taken_, so LinkNextStyles leaves its next style alone.
      if (Replace(src.Name)) Take(at, i, base);
    } else {
      TStyle copy;
      // A new blank style is appended and then filled from the source.
      at = dest_.Add(copy);
      Take(at, i, base);
    }
    visiting_.erase(i);
    done_[i] = at;
    return at;
  }

  // Next styles once every imported style has its place.
  void LinkNextStyles() {
    // This runs after all imports because a next style may be placed later than the style that
    // names it. A next style that was not imported is looked up by name in the destination.
    for (const auto& [destIndex, srcIndex] : taken_) {
      int32_t next = source_.NextOf(srcIndex);
      int32_t mapped = -1;
      if (next >= 0) {
        auto it = done_.find(next);
        mapped = it != done_.end() ? it->second : dest_.Find(source_.Style(next)->Name);
      }
      dest_.Style(destIndex)->NextStyle = mapped;
    }
  }

 private:
  bool Replace(const std::string& name) {
    // KeepExisting and an earlier "No to All" never prompt.
    if (mode_ == TImportMode::KeepExisting || noToAll_) return false;
    if (yesToAll_) return true;
    switch (Ask(Format("Replace style \"%s\" in destination style list with corresponding style from source style list?",
                       name),
                TPromptButtons::YesNoAllCancel, TPromptAnswer::No)) {
      case TPromptAnswer::Yes: return true;
      case TPromptAnswer::YesToAll: yesToAll_ = true; return true;
      case TPromptAnswer::NoToAll: noToAll_ = true; return false;
      case TPromptAnswer::No: return false;
      // Cancel and any other answer throw TAbort, and ImportStyles catches it.
      default: throw TAbort();
    }
  }

  void Take(int32_t at, int32_t srcIndex, int32_t base) {
    const TStyle& src = *source_.Style(srcIndex);
    TStyle& d = *dest_.Style(at);
    d.Assign(src);
    d.BaseStyle = base;
    // The next style is cleared here and set later by LinkNextStyles.
    d.NextStyle = -1;
    // A list from another document is copied into the destination document. Without ListInfo the
    // list is dropped, and a style without a list gets level 0.
    if (src.AutoList && source_.Doc != dest_.Doc)
      d.AutoList = ListInfo() ? ListInfo()->CopyList(src.AutoList, source_.Doc, dest_.Doc) : 0;
    if (!d.AutoList) d.ListLevel = 0;
    taken_[at] = srcIndex;
  }

  TStyleList& dest_;
  const TStyleList& source_;
  TImportMode mode_;
  std::map<int32_t, int32_t> done_;   // source index -> dest index
  std::map<int32_t, int32_t> taken_;  // dest index -> source index whose definition it took
  std::set<int32_t> visiting_;
  bool yesToAll_ = false, noToAll_ = false;
};

}  // namespace

TStyleManager::TStyleManager() : builtIn_(std::make_unique<TStyleList>()) {
  TStyleList& l = *builtIn_;
  TFontManager& fonts = FontManager();
  // The sans font is used when there is one; otherwise Arial is registered.
  int32_t arial = fonts.SansFont() >= 0 ? fonts.SansFont() : fonts.Register("Arial", 0);
  TStyle& normal = *l.Style(0);
  normal.CharDelta.Font = arial;
  normal.CharDelta.Size = 20;
  for (int k = 0; k < 9; ++k) {
    // Each heading is based on style 0 and has 0 as its next style, with outline and list level k.
    TStyle h = Named(siHeading1 + k, 0, 0);
    h.OutlineLevel = k;
    h.ListLevel = k;
    l.Add(h);
  }
  // The next style is the list's count before the style is added.
  for (int32_t id : {siHeader, siFooter}) l.Add(Named(id, 0, l.Count()));
  TStyle title = Named(siTocTitle, 0, 0);
  title.CharDelta.Size = 24;
  title.CharDelta.Bold = 1;
  title.ParDelta.Alignment = 1;
  title.ParDelta.KeepWithNext = 1;
  title.ParDelta.SpaceBefore = 120;
  l.Add(title);
  for (int k = 0; k < 9; ++k) {
    TStyle toc = Named(siToc1 + k, 0, 0);
    // Each table-of-contents level indents by a further 240 twips, so level 3 gets 480.
    toc.ParDelta.LeftIndent = 240 * k;
    l.Add(toc);
  }
  for (int32_t id : {siFootnoteText, siEndnoteText}) {
    TStyle note = Named(id, 0, l.Count());
    note.CharDelta.Size = 20;
    l.Add(note);
  }
  // Renumber runs once, after all built-in styles are in.
  l.Renumber();
}

TStyleManager::~TStyleManager() { g_slot.Forget(this); }

void TStyleManager::Register(TStyleList& list) const {
  list.Renumber();
  list.RepairLinks();
  list.Identify();
}

int32_t TStyleManager::EnsureStyle(TStyleList& list, int32_t styleId) const {
  int32_t at = list.FindId(styleId);
  if (at >= 0) return at;
  // A style without the id but with the built-in name counts as present.
  at = list.Find(BuiltInStyleName(styleId));
  if (at >= 0) return at;
  int32_t src = builtIn_->FindId(styleId);
  if (src < 0) return -1;
  // KeepExisting keeps this from ever prompting, and the result is looked up again by id.
  ImportStyles(list, *builtIn_, {src}, TImportMode::KeepExisting);
  return list.FindId(styleId);
}

bool ImportStyles(TStyleList& dest, const TStyleList& source, const std::vector<int32_t>& which,
                  TImportMode mode) {
  // Work on a copy so that a cancelled import leaves `dest` as it was.
  auto work = dest.Clone(dest.Doc);
  TImporter importer(*work, source, mode);
  try {
    if (which.empty()) {
      // An empty `which` imports every source style, and invalid indexes in `which` are skipped.
      for (int32_t i = 0; i < source.Count(); ++i) importer.Import(i);
    } else {
      for (int32_t i : which)
        if (source.Valid(i)) importer.Import(i);
    }
  } catch (const TAbort&) {
    return false;
  }
  // Links are mapped and repaired only after the import has finished without a cancel.
  importer.LinkNextStyles();
  work->RepairLinks();
  work->Identify();
  // The destination is changed only here, once everything has succeeded.
  dest.CopyFrom(*work);
  return true;
}

TStyleManager& StyleManager() { return g_slot.Get(); }

void SetStyleManager(TStyleManager* manager) { g_slot.Install(manager); }
