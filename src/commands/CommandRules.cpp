#include "commands/CommandRules.h"

#include <algorithm>

#include "base/Format.h"
#include "commands/CommandManager.h"
#include "commands/CommandTexts.h"
#include "commands/SelectionObjects.h"
#include "editing/EditOptions.h"
#include "editing/History.h"
#include "model/FieldResults.h"
#include "model/Language.h"
#include "model/Sections.h"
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
  int Depth = 0;
  TDoc* CharDoc = nullptr;
  TDoc* ParDoc = nullptr;
  TCharFormat Char{};
  TParFormat Par{};
} g_cache;

bool Fact(TCommandManager& m, THostFact f) { return m.Host() && m.Host()->Fact(f); }

// In full screen only the elements whose FS_GUI bit is set are shown.
bool ShownInFullScreen(TCommandManager& m, int32_t bit) {
  return !(m.Host() && m.Host()->FullScreen()) || (OptionsHolder().Options.FS_GUI & bit);
}

// Selected list paragraphs that can go one level up (promote) or down.
bool CanStepListLevel(TDoc& doc, bool promote) {
  for (int i = 0; i < doc.Selection.Count(); ++i) {
    const TRange& r = doc.Selection.Range(i);
    for (int32_t p = r.Start.Par; p <= r.End.Par && p < doc.ParCount(); ++p) {
      const TParFormat& f = doc.Par(p)->Format;
      if (!f.AutoList) continue;
      if (promote ? f.ListLevel > 0 : f.ListLevel < 8) return true;
    }
  }
  return false;
}

// Field types the program computes by itself; the field dialog offers the same.
bool IsComputedFieldType(int type) {
  static const char* const kNames[] = {"STYLEREF", "TITLE",    "SUBJECT",  "AUTHOR",       "KEYWORDS", "COMMENTS",
                                       "LASTSAVEDBY", "CREATEDATE", "SAVEDATE", "PRINTDATE", "NUMPAGES", "NUMWORDS",
                                       "NUMCHARS", "FILENAME", "DATE",     "TIME",         "PAGE",     "PAGEREF",
                                       "SECTION",  "SECTIONPAGES", "FILESIZE", "NOTEREF"};
  std::string_view name = FieldTypeName(type);
  for (const char* n : kNames)
    if (name == n) return true;
  return false;
}

// "Field (%s)" for one field (style or bookmark named for STYLEREF and PAGEREF).
std::string FieldCaption(const TSelectionObjects& objects) {
  if (objects.Fields.empty()) return "Field";
  const TField* f = FieldOf(objects.Fields[0]);
  std::string type = f ? FieldTypeName(f->FieldType) : "?";
  if (objects.Fields.size() > 1) return Format("Fields (%s) (%d)", type, int(objects.Fields.size()));
  if (f && (f->FieldType == ftPageRef || type == "STYLEREF")) {
    // The instruction's first argument: the style or bookmark referred to.
    std::string_view text = f->Text;
    size_t a = text.find_first_not_of(' ');
    a = a == std::string_view::npos ? text.size() : text.find(' ', a);
    a = a == std::string_view::npos ? text.size() : text.find_first_not_of(' ', a);
    std::string arg;
    if (a != std::string_view::npos && a < text.size()) {
      if (text[a] == '"') {
        size_t e = text.find('"', a + 1);
        arg = std::string(text.substr(a + 1, e == std::string_view::npos ? std::string_view::npos : e - a - 1));
      } else {
        arg = std::string(text.substr(a, text.find(' ', a) - a));
      }
    }
    if (!arg.empty()) type += " - \"" + arg + "\"";
  }
  return Format("Field (%s)", type);
}

// Captions of the note items: one kind, several of one kind, or both kinds.
struct TNoteCaptions {
  const char *Foot, *End, *Feet, *Ends, *Both;
};
std::string NotesCaption(int footnotes, int endnotes, const TNoteCaptions& c) {
  int n = footnotes + endnotes;
  if (n == 1) return footnotes ? c.Foot : c.End;
  return Format("%s (%d)", footnotes && endnotes ? c.Both : footnotes ? c.Feet : c.Ends, n);
}

bool HasSelection(TDoc& doc) {
  for (int i = 0; i < doc.Selection.Count(); ++i)
    if (!doc.Selection.Range(i).Empty()) return true;
  return false;
}

bool PrintLayout(TDoc& doc) { return doc.ViewMode == 0; }
bool HeaderFooter(TDoc& doc) { return doc.HeaderFooterEditing >= 0; }

// 0 checked, 1 unchecked, 2 mixed for a toggle attribute.
int Toggle(int32_t value) {
  if (value == kUndefined) return csMixed;
  return value ? csChecked : csUnchecked;
}
int Equals(int32_t value, int32_t wanted) {
  if (value == kUndefined) return csMixed;
  return value == wanted ? csChecked : csUnchecked;
}

const int32_t kUnderlineOfId[] = {ulSingle, ulWords, ulDouble, ulDotted, ulDash, ulDotDash, ulWave, ulLongDash, ulWavyDouble};

int ListState(TDoc& doc, int kind) {
  const TParFormat& p = SelectionParFormat(doc);
  if (p.AutoList == kUndefined) return csMixed;
  TAutoList* list = p.AutoList ? ListOf(uint32_t(p.AutoList)) : nullptr;
  return list && list->Kind() == kind ? csChecked : csUnchecked;
}
}  // namespace

TStateCache::TStateCache(TCommandManager&) { ++g_cache.Depth; }
TStateCache::~TStateCache() {
  if (--g_cache.Depth == 0) g_cache.CharDoc = g_cache.ParDoc = nullptr;
}

const TCharFormat& SelectionCharFormat(TDoc& doc) {
  if (g_cache.Depth && g_cache.CharDoc == &doc) return g_cache.Char;
  g_cache.Char = CommonCharFormat(doc, doc.Selection);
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
  bool brushOff = mouse != 2;
  switch (id) {
    case 100: case 105: case 120: case 122: case 123: case 125: case 233: case 635: case 640: case 641:
    case 642: case 643: case 644: case 650: case 1000: case 1001: case 1002: case 1003: case 1004:
    case 1005: case 1006: case 1200: case 1250: case 1260: case 1270: case 1310: case 1311: case 1312:
    case 3485: case 5105: case 5215: case 6030: case 6400: case 7000:
      return true;
    case 180: return doc && doc->Modified();
    case 864: return doc && HasSelection(*doc) && SelectionCharFormat(*doc).Language != kUndefined;
    case 880: return doc && Fact(m, hfThesaurus) && (SelectionCharFormat(*doc).Language & 0x3FF) == 9;
    case 3460: case 3480: return doc && Fact(m, hfClippyBankNotEmpty);
    case 3700: return doc && SelectionObjects(*doc).Pictures > 0;
    case 4546: return doc && Fact(m, hfNavigateBack);
    case 4547: return doc && Fact(m, hfNavigateForward);
    case 5200: return doc && Fact(m, hfClipChosen);
    case 6570: case 6571: case 6575: case 6580: case 6581: return doc && Fact(m, hfMapHeadings);
    case 6582: return doc && Fact(m, hfMapHeadings) && Fact(m, hfMapCanPromote);
    case 6583: return doc && Fact(m, hfMapHeadings) && Fact(m, hfMapCanDemote);
    case 9340: return doc && CanStepListLevel(*doc, true);
    case 9341: return doc && CanStepListLevel(*doc, false);
    case 9361: {
      if (!doc) return false;
      const TParFormat& p = SelectionParFormat(*doc);
      return p.AutoList != kUndefined && p.AutoList != 0 && p.ListLevel != kUndefined;
    }
    case 9601: case 9609: case 9610: case 9615: case 9620: return doc && Fact(m, hfStyleHighlighted);
    case 15662: return doc && Fact(m, hfSectionNotFirst);
    case 15663: return doc && Fact(m, hfSectionNotLast);
    case 220: return host && host->AnyDocumentModified();
    case 360: return !host || host->MainWindowEnabled();
    case 706: return brushOff;
    case 750: return doc && doc->InPreview;
    case 845: case 6000: case 8100: case 8101: case 8110: return doc && !doc->InPreview;
    case 1313: case 1314: case 1315: return false;  // no document project is open
    case 3002: case 3022: case 3080: case 3081: case 3082: case 3083: case 3805: case 3810: case 4600:
      return doc && !HeaderFooter(*doc) && doc->Story(doc->Selection.First().Start.Par) == stMain &&
             doc->Story(doc->Selection.Last().End.Par) == stMain;
    case 3340: case 3345: case 3420: case 5250: return doc && HasSelection(*doc);
    case 3360: case 3380: case 3400: return doc && host && host->CanPaste();
    case 3511: return m.IsEnabled(9040) && m.IsEnabled(12040);
    case 3680: return doc && HasSelection(*doc) && !HeaderFooter(*doc);
    case 3840: case 3880: return doc && HistoryOf(*doc).CanUndo();
    case 3860: case 3900: return doc && HistoryOf(*doc).CanRedo();
    case 4510: case 4511: return doc && !SortedBookmarks(*doc).empty() && !HeaderFooter(*doc);
    case 4530: case 4532: case 4533: case 4534: case 4535: case 4536: return doc && !SortedBookmarks(*doc).empty();
    case 4531: case 5050: case 15500: case 15600: case 15670: return doc && !HeaderFooter(*doc);
    case 5051: case 5052: return doc && doc->Story(doc->Caret.Par) == stMain && !HeaderFooter(*doc);
    case 6020: return doc && PrintLayout(*doc) && !doc->InPreview;
    case 6060: return doc && ShownInFullScreen(m, 0x04);
    case 6065: return doc && PrintLayout(*doc) && ShownInFullScreen(m, 0x04);
    case 6170: case 6172: case 6173: return doc && PrintLayout(*doc);
    case 6171: return doc && (PrintLayout(*doc) || !o.Draft_WrapToWnd);
    case 6220: case 6263: return (!doc || !doc->InPreview) && ShownInFullScreen(m, 0x02);
    case 6500: return doc && !doc->InPreview && ShownInFullScreen(m, 0x10);
    case 9040: return doc && m.HasCopiedParFormat;
    case 12040: return doc && m.HasCopiedCharFormat;
    case 9100: case 9120: case 9140: case 9160: case 9240: case 9243: case 9246: case 9260: case 9300:
    case 9310: case 9315: case 9320: case 9321: case 9322: case 12150:
      return doc && brushOff;
    case 12310: return doc && PrintLayout(*doc) && !HeaderFooter(*doc);
    case 15664: return doc && doc->Sections.size() > 1;
    case 15800: return brushOff;
    case 90060: case 90000: case 90020: case 90040: case 90080: return host && host->DocumentCount() > 0;
    case 90400: return host && host->DocumentCount() > 1;
    case 101210: return false;  // no update service
    default: break;
  }
  if (InRange(id, 12220, 12400)) return doc && brushOff;
  if (InRange(id, 7300, 7401)) return doc && HeaderFooter(*doc);
  if (InRange(id, 90105, 90113)) return host && host->DocumentCount() >= id - 90104;
  if (InRange(id, 100000, 102999)) return true;
  if (InRange(id, 700, 705)) return true;
  return doc != nullptr;
}

int CommandRuleState(TCommandManager& m, int32_t id, TDoc* doc) {
  TCommandHost* host = m.Host();
  const TOptions& o = OptionsHolder().Options;
  auto flag = [](bool v) { return v ? csChecked : csUnchecked; };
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
  if (InRange(id, 6121, 6124)) return flag(o.DocBarAlign == id - 6120);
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
        if (InRange(id, 12160, 12168)) return Equals(c.Underline, kUnderlineOfId[id - 12160]);
        return csUnchecked;
    }
  }
  if (InRange(id, 9000, 9999)) {
    const TParFormat& p = SelectionParFormat(*doc);
    if (InRange(id, 9080, 9083)) return Equals(p.Alignment, id - 9080);
    switch (id) {
      case 9180: case 9200: case 9220: {
        if (p.LineSpacing == kUndefined || p.LineMultiple == kUndefined) return csMixed;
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

std::string DynamicHint(TCommandManager& m, int32_t id) {
  if (id == 15830 && m.Host()) {
    TDoc* doc = m.Document();
    if (m.Host()->MouseMode() == 2) return "Switch off Format Brush";
    if (doc && !doc->Selection.IsCaret()) return "Apply highlighted format to document selection";
    return "Switch on Format Brush and load highlighted format";
  }
  if (id == 4225 || id == 4226) {
    // Named after the kind the browse buttons go to.
    int32_t kind = std::clamp(OptionsHolder().Options.NavObjType, 0, 11);
    return id == 4225 ? Format("Previous %s", StaticCommandHint(4230 + kind)) : Format("Next %s", StaticCommandHint(4230 + kind));
  }
  if (id == 6263) return Format("Switch toolbars%s", "");
  return StaticCommandHint(id);
}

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
  if (checkable || mainOnly) item.Checked = (checkable || mainMenu) && m.IsChecked(id);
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
  if (id == 880 || InRange(id, 15050, 15057)) item.Visible = item.Enabled;
  if (id == 4510 || id == 4511) item.Visible = doc && !SortedBookmarks(*doc).empty();
  if (id == 349 || id == 350) item.Visible = !OptionsHolder().Options.InsertPicture_Files.Names().empty();
  if (id == 150205) item.Visible = m.IsEnabled(15050);
  if (id == 150310 || id == 150311) item.Visible = m.IsEnabled(15650);
  if (id == 150215) item.Visible = m.IsEnabled(9340) || m.IsEnabled(9341);
  if (id == 90400 && m.Host()) {
    std::vector<TDoc*> docs = m.Host()->Documents();
    if (Fact(m, hfSideBySide))
      item.Caption = "Close Side by Side";
    else if (docs.size() == 2 && doc)
      item.Caption = "View Side by Side With \"" + (docs[0] == doc ? docs[1] : docs[0])->FileName.filename().string() + "\"";
    else
      item.Caption = "View Side by Side With ...";
  }
  if (id == 3720) item.Checked = !EditOptions().Overwrite;
  if (id == 814) item.Visible = Fact(m, hfIgnoredWords);
  if (id == 811 && doc) {
    item.Caption = Format("< no spellchecker for %s >", LanguageTag(SelectionCharFormat(*doc).Language));
  }
  if (id == 9361) {
    item.Visible = item.Enabled;
    if (doc && item.Enabled) item.Caption = Format("Select List Le&vel %d", SelectionParFormat(*doc).ListLevel + 1);
  }
  if (InRange(id, 15650, 15653)) {
    const TSection* s = doc ? doc->SectionOf(doc->Caret.Par) : nullptr;
    item.Checked = s && s->Layout.BreakKind == id - 15650;
  }
  const bool objectItem = id == 4900 || id == 4930 || InRange(id, 5055, 5061) || id == 150200 || InRange(id, 150220, 150225);
  if (objectItem && doc) {
    const TSelectionObjects o = SelectionObjects(*doc);
    const int notes = o.Footnotes + o.Endnotes;
    const TField* field = o.Fields.empty() ? nullptr : FieldOf(o.Fields[0]);
    switch (id) {
      case 4900: case 4930: item.Visible = field && IsComputedFieldType(field->FieldType); break;
      case 5055: item.Visible = o.FootnoteRefs + o.EndnoteRefs == 1 && o.FootnoteRefs == 1; break;
      case 5056: item.Visible = o.FootnoteRefs + o.EndnoteRefs == 1 && o.EndnoteRefs == 1; break;
      case 5060: item.Visible = notes == 1 && o.Footnotes == 1; break;
      case 5061: item.Visible = notes == 1 && o.Endnotes == 1; break;
      case 5057:
        item.Visible = notes > 0 && o.Footnotes == 0;
        item.Caption = notes == 1 ? "&Convert to Footnote" : "&Convert to Footnotes";
        break;
      case 5058:
        item.Visible = notes > 0 && o.Endnotes == 0;
        item.Caption = notes == 1 ? "Co&nvert to Endnote" : "Co&nvert to Endnotes";
        break;
      case 5059: item.Visible = o.Footnotes > 0 && o.Endnotes > 0; break;
      case 150200: item.Caption = o.Pictures == 1 ? "Pic&ture" : Format("Pic&tures (%d)", o.Pictures); break;
      case 150220: item.Caption = FieldCaption(o); break;
      case 150222: item.Caption = o.Hyperlinks == 1 ? "&Hyperlink" : Format("&Hyperlinks (%d)", o.Hyperlinks); break;
      case 150224:
        item.Caption = NotesCaption(o.FootnoteRefs, o.EndnoteRefs,
                                    {"Footnote Reference", "Endnote Reference", "Footnote References",
                                     "Endnote References", "Footnote && Endnote References"});
        break;
      case 150225:
        item.Caption = NotesCaption(o.Footnotes, o.Endnotes,
                                    {"Footnote", "Endnote", "Footnotes", "Endnotes", "Footnotes && Endnotes"});
        break;
      default: break;
    }
  }
  if (InRange(id, 1000, 1099) && !mainMenu) {
    const std::string& name = OptionsHolder().Options.DefDocFmt;
    static const int32_t kNewIds[5] = {1000, 1001, 1002, 1004, 1006};
    bool isDefault = false;
    for (int i = 0; i < 5; ++i)
      if (name == kDocFormatNames[i]) isDefault = id == kNewIds[i];
    item.Default = isDefault;
  }
}
