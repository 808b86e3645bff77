/*
 * Supplies the enabling and checked-state rules used when an executor gives none, plus dynamic
 * hints and the per-item refresh of menus. Enabling tries an explicit id switch, then id ranges,
 * then needs a document. States come from the options, the host and the selection's common
 * character and paragraph formats. Those formats are shared through g_cache while a TStateCache
 * exists, so one menu refresh computes them once per document. RefreshMenuItem reads the enabled
 * state already set on an item to choose checks, captions and visibility.
 */
#include "commands/CommandRules.h"

#include "base/Format.h"
#include "commands/CommandManager.h"
#include "commands/CommandTexts.h"
#include "editing/History.h"
#include "model/Bookmarks.h"
#include "model/CommonFormat.h"
#include "model/Document.h"
#include "model/Lists.h"
#include "settings/OptionsHolder.h"

namespace {
bool InRange(int32_t id, int32_t a, int32_t b) { return id >= a && id <= b; }

// Within a refresh the selection does not change: the common formats are
// computed once for all items.
struct TCache {
  // Count of nested TStateCache scopes; at zero nothing is cached and every call recomputes.
  int Depth = 0;
  // Document whose character format is cached; null when none is valid.
  TDoc* CharDoc = nullptr;
  TDoc* ParDoc = nullptr;
  TCharFormat Char{};
  TParFormat Par{};
} g_cache;

// True when any range of a multi-range selection is not empty; several carets alone give false.
bool HasSelection(TDoc& doc) {
  for (int i = 0; i < doc.Selection.Count(); ++i)
    if (!doc.Selection.Range(i).Empty()) return true;
  return false;
}

// ViewMode 0 is the layout treated as print layout here; 8101 selects it.
bool PrintLayout(TDoc& doc) { return doc.ViewMode == 0; }
// HeaderFooterEditing is negative while no header or footer is being edited.
bool HeaderFooter(TDoc& doc) { return doc.HeaderFooterEditing >= 0; }

// 0 checked, 1 unchecked, 2 mixed for a toggle attribute.
int Toggle(int32_t value) {
  // kUndefined means the selection mixes values, so the item shows mixed.
  if (value == kUndefined) return csMixed;
  return value ? csChecked : csUnchecked;
}
int Equals(int32_t value, int32_t wanted) {
  if (value == kUndefined) return csMixed;
  return value == wanted ? csChecked : csUnchecked;
}

// Indexed by id - 12160 for the nine underline commands 12160 to 12168.
const int32_t kUnderlineOfId[] = {ulSingle, ulWords, ulDouble, ulDotted, ulDash, ulDotDash, ulWave, ulLongDash, ulWavyDouble};

// AutoList 0 means no list, giving unchecked; an id with no list found is also unchecked.
int ListState(TDoc& doc, int kind) {
  const TParFormat& p = SelectionParFormat(doc);
  if (p.AutoList == kUndefined) return csMixed;
  TAutoList* list = p.AutoList ? ListOf(uint32_t(p.AutoList)) : nullptr;
  return list && list->Kind() == kind ? csChecked : csUnchecked;
}
}  // namespace

// Scopes nest: only the outermost one's end drops the cached documents.
TStateCache::TStateCache(TCommandManager&) { ++g_cache.Depth; }
TStateCache::~TStateCache() {
  if (--g_cache.Depth == 0) g_cache.CharDoc = g_cache.ParDoc = nullptr;
}

// The reference points into the shared cache, so a later call for another document overwrites what
// it shows; callers copy what they keep.
const TCharFormat& SelectionCharFormat(TDoc& doc) {
  if (g_cache.Depth && g_cache.CharDoc == &doc) return g_cache.Char;
  g_cache.Char = CommonCharFormat(doc, doc.Selection);
  // Outside a cache scope no document is recorded, so the next call recomputes.
  g_cache.CharDoc = g_cache.Depth ? &doc : nullptr;
  return g_cache.Char;
}

const TParFormat& SelectionParFormat(TDoc& doc) {
  if (g_cache.Depth && g_cache.ParDoc == &doc) return g_cache.Par;
  g_cache.Par = CommonParFormat(doc, doc.Selection);
  g_cache.ParDoc = g_cache.Depth ? &doc : nullptr;
  return g_cache.Par;
}

bool CommandRuleEnabled(TCommandManager& m, int32_t id, TDoc* doc) {
  TCommandHost* host = m.Host();
  const TOptions& o = OptionsHolder().Options;
  int mouse = host ? host->MouseMode() : 0;
  // Mouse mode 2 is the Format Brush; commands needing brushOff are disabled while it is on.
  bool brushOff = mouse != 2;
  switch (id) {
    case 100: case 105: case 120: case 122: case 123: case 125: case 233: case 635: case 640: case 641:
    case 642: case 643: case 644: case 650: case 1000: case 1001: case 1002: case 1003: case 1004:
    case 1005: case 1006: case 1200: case 1250: case 1260: case 1270: case 1310: case 1311: case 1312:
    case 3485: case 5105: case 5215: case 6030: case 6400: case 7000:
      return true;
    case 180: return doc && doc->Modified();
    case 220: return host && host->AnyDocumentModified();
    case 360: return !host || host->MainWindowEnabled();
    case 706: return brushOff;
    case 750: return doc && doc->InPreview;
    case 845: case 6000: case 8100: case 8101: case 8110: return doc && !doc->InPreview;
    case 1313: case 1314: case 1315: return false;  // no document project is open
    // Page and column breaks and the other ids here need both ends of the selection in the main
    // story and no header or footer editing.
    case 3002: case 3022: case 3080: case 3081: case 3082: case 3083: case 3805: case 3810: case 4600:
      return doc && !HeaderFooter(*doc) && doc->Story(doc->Selection.First().Start.Par) == stMain &&
             doc->Story(doc->Selection.Last().End.Par) == stMain;
    case 3340: case 3345: case 3420: case 5250: return doc && HasSelection(*doc);
    case 3360: case 3380: case 3400: return doc && host && host->CanPaste();
    // Enabled only when both copied-format paste commands, 9040 and 12040, are enabled.
    case 3511: return m.IsEnabled(9040) && m.IsEnabled(12040);
    case 3680: return doc && HasSelection(*doc) && !HeaderFooter(*doc);
    case 3840: case 3880: return doc && HistoryOf(*doc).CanUndo();
    case 3860: case 3900: return doc && HistoryOf(*doc).CanRedo();
    case 4510: case 4511: return doc && !SortedBookmarks(*doc).empty() && !HeaderFooter(*doc);
    case 4530: case 4532: case 4533: case 4534: case 4535: case 4536: return doc && !SortedBookmarks(*doc).empty();
    case 4531: case 5050: case 15500: case 15600: case 15670: return doc && !HeaderFooter(*doc);
    case 5051: case 5052: return doc && doc->Story(doc->Caret.Par) == stMain && !HeaderFooter(*doc);
    case 6020: return doc && PrintLayout(*doc) && !doc->InPreview;
    case 6060: return doc != nullptr;
    case 6065: return doc && PrintLayout(*doc);
    case 6170: case 6172: case 6173: return doc && PrintLayout(*doc);
    case 6171: return doc && (PrintLayout(*doc) || !o.Draft_WrapToWnd);
    case 6220: case 6263: return !doc || !doc->InPreview;
    case 6500: return doc && !doc->InPreview;
    case 9040: return doc && m.HasCopiedParFormat;
    case 12040: return doc && m.HasCopiedCharFormat;
    case 9100: case 9120: case 9140: case 9160: case 9240: case 9243: case 9246: case 9260: case 9300:
    case 9310: case 9315: case 9320: case 9321: case 9322: case 12150:
      return doc && brushOff;
    case 12310: return doc && PrintLayout(*doc) && !HeaderFooter(*doc);
    case 15664: return doc && doc->Sections.size() > 1;
    case 15800: return brushOff;
    // Window commands need at least one open document; 90400 needs two.
    case 90060: case 90000: case 90020: case 90040: case 90080: return host && host->DocumentCount() > 0;
    case 90400: return host && host->DocumentCount() > 1;
    case 101210: return false;  // no update service
    default: break;
  }
  // The range checks run only for ids the switch did not settle, in this order.
  if (InRange(id, 12220, 12400)) return doc && brushOff;
  if (InRange(id, 7300, 7401)) return doc && HeaderFooter(*doc);
  // Window list items 90105 to 90113 stand for documents 1 to 9: 90107 needs at least three open
  // documents.
  if (InRange(id, 90105, 90113)) return host && host->DocumentCount() >= id - 90104;
  if (InRange(id, 100000, 102999)) return true;
  if (InRange(id, 700, 705)) return true;
  // Any other id needs a document.
  return doc != nullptr;
}

int CommandRuleState(TCommandManager& m, int32_t id, TDoc* doc) {
  TCommandHost* host = m.Host();
  const TOptions& o = OptionsHolder().Options;
  auto flag = [](bool v) { return v ? csChecked : csUnchecked; };
  // Ids 700 to 706 are checked when the host's mouse mode is id - 700, so 703 shows for mode 3;
  // without a host all are unchecked.
  if (InRange(id, 700, 706)) return flag(host && host->MouseMode() == id - 700);
  switch (id) {
    case 290: return flag(doc && doc->InPreview);
    case 6000: return flag(o.SpecSymbols);
    case 6020: return flag(o.MarginBorders);
    case 6060: return flag(o.Ruler);
    case 6065: return flag(o.VerRuler);
    case 6080: return flag(o.ScrollBars & 1);
    case 6081: return flag(o.ScrollBars & 2);
    case 6100: return flag(o.DocBar);
    case 6140: return flag(o.StatusBar);
    case 6400: return flag(o.ClippyBank);
    case 7000: return flag(host && host->FullScreen());
    case 7200: return flag(doc && HeaderFooter(*doc));
    case 8100: return flag(doc && doc->ViewMode == 1);
    case 8101: return flag(doc && doc->ViewMode == 0);
    case 8110: return flag(o.HideWhiteSpace);
    case 875: return flag(doc && doc->Settings.HyphenateAuto);
    default: break;
  }
  // 6121 to 6124 stand for document bar alignments 1 to 4.
  if (InRange(id, 6121, 6124)) return flag(o.DocBarAlign == id - 6120);
  // All states below read the selection's formats, so without a document they show unchecked.
  if (!doc) return csUnchecked;
  if (InRange(id, 12000, 12999)) {
    const TCharFormat& c = SelectionCharFormat(*doc);
    switch (id) {
      case 12120: return Toggle(c.Bold);
      case 12140: return Toggle(c.Italic);
      case 12170: return Toggle(c.Strike);
      case 12171: return Toggle(c.DoubleStrike);
      case 12180: return Equals(c.VertPos, 1);
      case 12200: return Equals(c.VertPos, 2);
      case 12210: return Toggle(c.SmallCaps);
      case 12215: return Toggle(c.AllCaps);
      case 12285: return Toggle(c.Shadow);
      default:
        // Underline ids map through kUnderlineOfId; any other character id shows unchecked.
        if (InRange(id, 12160, 12168)) return Equals(c.Underline, kUnderlineOfId[id - 12160]);
        return csUnchecked;
    }
  }
  if (InRange(id, 9000, 9999)) {
    const TParFormat& p = SelectionParFormat(*doc);
    // 9080 to 9083 are checked for alignments 0 to 3.
    if (InRange(id, 9080, 9083)) return Equals(p.Alignment, id - 9080);
    switch (id) {
      case 9180: case 9200: case 9220: {
        if (p.LineSpacing == kUndefined || p.LineMultiple == kUndefined) return csMixed;
        // Checked only for a multiple spacing of exactly 240, 360 or 480; for example LineSpacing
        // 360 with LineMultiple 1 checks 9200 alone.
        int32_t wanted = id == 9180 ? 240 : id == 9200 ? 360 : 480;
        return flag(p.LineMultiple == 1 && p.LineSpacing == wanted);
      }
      case 9270: return Toggle(p.KeepWithNext);
      case 9271: return Toggle(p.KeepTogether);
      case 9272: return Toggle(p.PageBreakBefore);
      case 9273: return Toggle(p.WidowControl);
      case 9320: return ListState(*doc, 0);
      case 9321: return ListState(*doc, 1);
      case 9322: return ListState(*doc, 2);
      default: break;
    }
  }
  return csUnchecked;
}

// 15830's hint follows the brush and the selection; without a host it falls back to the static
// hint.
std::string DynamicHint(TCommandManager& m, int32_t id) {
  if (id == 15830 && m.Host()) {
    TDoc* doc = m.Document();
    if (m.Host()->MouseMode() == 2) return "Switch off Format Brush";
    if (doc && !doc->Selection.IsCaret()) return "Apply highlighted format to document selection";
    return "Switch on Format Brush and load highlighted format";
  }
  // The empty argument leaves the hint "Switch toolbars".
  if (id == 6263) return Format("Switch toolbars%s", "");
  return StaticCommandHint(id);
}

// Sets an item's checked state, caption, default and visibility; RefreshItems has already set
// Enabled, which several of these rules copy.
void RefreshMenuItem(TCommandManager& m, TMenuItem& item, bool mainMenu) {
  const int32_t id = item.Id;
  TDoc* doc = m.Document();
  static const int32_t kChecked[] = {290, 825, 828, 875, 3485, 3486, 4534, 4535, 6130, 6131, 6250, 6270, 6280,
                                     6400, 6500, 7000, 7200, 7300, 7340, 9320, 9321, 9322};
  static const int32_t kMainOnly[] = {6000, 6020, 6060, 6065, 6080, 6081, 6100, 6140, 8100, 8101, 8110};
  bool checkable = InRange(id, 700, 706) || InRange(id, 6040, 6042) || InRange(id, 6120, 6125) ||
                   InRange(id, 6170, 6190) || InRange(id, 6520, 6528) || InRange(id, 6560, 6564);
  for (int32_t c : kChecked) checkable |= c == id;
  bool mainOnly = false;
  for (int32_t c : kMainOnly) mainOnly |= c == id;
  // Main-only items show their check only in the main menu; elsewhere they are unchecked. Items in
  // neither group keep their Checked untouched.
  if (checkable || mainOnly) item.Checked = (checkable || mainMenu) && m.IsChecked(id);
  // An enabled undo or redo item names the operation from the history, keeping its caption when
  // the history gives none; otherwise it reads "No operation to undo" or "No operation to redo".
  if (id == 3840 || id == 3860) {
    if (doc && item.Enabled) {
      std::string caption = id == 3840 ? UndoCaption(*doc) : RedoCaption(*doc);
      if (!caption.empty()) item.Caption = caption;
    } else {
      item.Caption = id == 3840 ? "No operation to undo" : "No operation to redo";
    }
  }
  if (id == 5200) item.Default = true;
  // No external tool is configured: its item has no caption to show.
  if (id == 660) item.Visible = false;
  // These items disappear instead of greying when disabled.
  if (id == 880 || InRange(id, 15050, 15057)) item.Visible = item.Enabled;
  if (id == 4510 || id == 4511) item.Visible = doc && !SortedBookmarks(*doc).empty();
  if (id == 349 || id == 350) item.Visible = !OptionsHolder().Options.InsertPicture_Files.Names().empty();
  if (id == 150205) item.Visible = m.IsEnabled(15050);
  if (id == 150310 || id == 150311) item.Visible = m.IsEnabled(15650);
  // Shown while either indent step command, 9340 or 9341, is enabled.
  if (id == 150215) item.Visible = m.IsEnabled(9340) || m.IsEnabled(9341);
  if (id == 90400 && m.Host()) {
    item.Caption = "View Side by Side With ...";
  }
  // Outside the main menu the New item matching the default document format becomes the default;
  // ids 1003 and 1005 never do.
  if (InRange(id, 1000, 1099) && !mainMenu) {
    const std::string& name = OptionsHolder().Options.DefDocFmt;
    static const int32_t kNewIds[5] = {1000, 1001, 1002, 1004, 1006};
    bool isDefault = false;
    for (int i = 0; i < 5; ++i)
      if (name == kDocFormatNames[i]) isDefault = id == kNewIds[i];
    item.Default = isDefault;
  }
}
