/*
 * Registers the formatting commands with the command manager. Pure functions turn a command id and
 * the selection's common format into a change record whose untouched fields stay undefined.
 * Registered handlers read SelectionCharFormat or SelectionParFormat, build the change and pass it
 * to PerformOperation. Size, spacing and position steps go to acStepFont instead, and the copy and
 * paste format commands share two stores at file scope.
 */
#include "commands/FormatCommands.h"

#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "model/Fonts.h"
#include "model/Sections.h"
#include "settings/OptionsHolder.h"

namespace {
// A mixed toggle becomes on, otherwise on and off swap.
int32_t Toggled(int32_t value) { return value == kUndefined ? 1 : (value ? 0 : 1); }

// Indexed by id - 12160, so ids 12160..12168 map to these nine styles in order.
const int32_t kUnderlines[] = {ulSingle, ulWords, ulDouble, ulDotted, ulDash, ulDotDash, ulWave, ulLongDash, ulWavyDouble};

// Half-points: 2 is 1 pt and 3276 is 1638 pt.
constexpr int32_t kMinSize = 2, kMaxSize = 3276;  // half-points

// Expects the list in ascending order. The next larger or smaller listed size wins, and beyond the
// list the size moves by 2 within the limits: list 16, 20, 24 with size 24 growing gives 26.
int32_t NextSize(int32_t size, bool larger, const int32_t* sizes, int count) {
  if (larger) {
    for (int i = 0; i < count; ++i)
      if (sizes[i] > size) return sizes[i];
    return std::min(size + 2, kMaxSize);
  }
  for (int i = count; i-- > 0;)
    if (sizes[i] < size) return sizes[i];
  return std::max(size - 2, kMinSize);
}

// Filled by 12020 and 9020 and applied by 12040 and 9040. They start all undefined.
TCharFormat g_copiedChar = TCharFormat::Undefined();
TParFormat g_copiedPar = TParFormat::Undefined();
}  // namespace

bool CharCommandChange(int32_t id, const TCharFormat& c, const int32_t* fontSizes, int sizeCount, TCharFormat& ch) {
  // Every field starts undefined, so only the fields set below change. A false result means no
  // change applies.
  ch = TCharFormat::Undefined();
  switch (id) {
    case 12120: ch.Bold = Toggled(c.Bold); return true;
    case 12140: ch.Italic = Toggled(c.Italic); return true;
    case 12170:
      ch.Strike = Toggled(c.Strike);
      // Turning on one of an exclusive pair clears the other: strike and double strike, small caps
      // and all caps, and shadow against emboss and engrave.
      if (ch.Strike) ch.DoubleStrike = 0;
      return true;
    case 12171:
      ch.DoubleStrike = Toggled(c.DoubleStrike);
      if (ch.DoubleStrike) ch.Strike = 0;
      return true;
    case 12210:
      ch.SmallCaps = Toggled(c.SmallCaps);
      if (ch.SmallCaps) ch.AllCaps = 0;
      return true;
    case 12215:
      ch.AllCaps = Toggled(c.AllCaps);
      if (ch.AllCaps) ch.SmallCaps = 0;
      return true;
    case 12285:
      ch.Shadow = Toggled(c.Shadow);
      if (ch.Shadow) ch.Emboss = ch.Engrave = 0;
      return true;
    // Superscript (1) and subscript (2) each toggle against normal (0). Choosing one while the
    // other is set switches directly.
    case 12180: ch.VertPos = c.VertPos == 1 ? 0 : 1; return true;
    case 12200: ch.VertPos = c.VertPos == 2 ? 0 : 2; return true;
    case 12220:
    case 12240: {
      // A mixed size cannot be stepped, so the command does nothing.
      if (c.Size == kUndefined) return false;
      ch.Size = std::clamp(c.Size + (id == 12240 ? 2 : -2), kMinSize, kMaxSize);
      return true;
    }
    case 12260:
    case 12280:
      if (c.Size == kUndefined) return false;
      ch.Size = NextSize(c.Size, id == 12280, fontSizes, sizeCount);
      return true;
    case 12340:
    case 12360:
      // Mixed spacing or position steps from 0.
      ch.Spacing = (c.Spacing == kUndefined ? 0 : c.Spacing) + (id == 12360 ? 2 : -2);
      return true;
    case 12380:
    case 12400:
      ch.Position = (c.Position == kUndefined ? 0 : c.Position) + (id == 12380 ? 1 : -1);
      return true;
    default: break;
  }
  if (id >= 12160 && id <= 12168) {
    int32_t style = kUnderlines[id - 12160];
    // Choosing the underline already in use removes it.
    ch.Underline = c.Underline == style ? 0 : style;
    return true;
  }
  return false;
}

bool ParCommandChange(int32_t id, const TParFormat& p, int32_t textWidth, int32_t paperHeight, TParFormat& ch) {
  ch = TParFormat::Undefined();
  // Mixed values count as 0.
  auto value = [](int32_t v) { return v == kUndefined ? 0 : v; };
  if (id >= 9080 && id <= 9083) {
    ch.Alignment = id - 9080;
    return true;
  }
  switch (id) {
    case 9100:
    case 9120: {
      int32_t first = value(p.FirstIndent);
      // The left indent may not go below the hanging part of a negative first indent, nor beyond
      // the text width. With first -360 and left 360, a decrease gives clamp(0, 360, ...) = 360.
      int32_t hanging = first < 0 ? -first : 0;
      ch.LeftIndent = std::clamp(value(p.LeftIndent) + (id == 9100 ? 360 : -360), hanging, std::max(hanging, textWidth));
      return true;
    }
    case 9140:
    case 9160: {
      int32_t left = std::clamp(value(p.LeftIndent) + (id == 9140 ? 360 : -360), 0, std::max(0, textWidth));
      // The first indent moves against the left indent, so the first line stays put: left 0 and
      // first 0, increased, give left 360 and first -360.
      ch.FirstIndent = value(p.FirstIndent) - (left - value(p.LeftIndent));
      ch.LeftIndent = left;
      return true;
    }
    // A first indent that is not positive becomes 720, and a positive one is cleared.
    case 9170: ch.FirstIndent = value(p.FirstIndent) < 1 ? 720 : 0; return true;
    case 9180: case 9200: case 9220:
      ch.LineSpacing = id == 9180 ? 240 : id == 9200 ? 360 : 480;
      ch.LineMultiple = 1;
      return true;
    // Toggles between 240 and 0; any other value, mixed included, becomes 240.
    case 9240: ch.SpaceBefore = p.SpaceBefore == 240 ? 0 : 240; return true;
    case 9243: ch.SpaceAfter = p.SpaceAfter == 240 ? 0 : 240; return true;
    case 9246: {
      // Both are cleared only when both already equal 240.
      int32_t v = p.SpaceBefore == 240 && p.SpaceAfter == 240 ? 0 : 240;
      ch.SpaceBefore = ch.SpaceAfter = v;
      return true;
    }
    case 9250:
    case 9255: {
      int32_t v = id == 9250 ? p.SpaceBefore : p.SpaceAfter;
      // Decreases by 60 down to 0, and automatic or mixed spacing becomes 0.
      int32_t out = v == kAutoSpace || v == kUndefined ? 0 : std::max(0, v - 60);
      (id == 9250 ? ch.SpaceBefore : ch.SpaceAfter) = out;
      return true;
    }
    case 9251:
    case 9256: {
      int32_t v = id == 9251 ? p.SpaceBefore : p.SpaceAfter;
      // Increases by 60, capped at two fifths of the paper height (6336 for 15840). Automatic
      // spacing becomes 340, and mixed spacing steps from 0.
      int32_t out = v == kAutoSpace ? 340 : std::min(value(v) + 60, paperHeight * 2 / 5);
      (id == 9251 ? ch.SpaceBefore : ch.SpaceAfter) = out;
      return true;
    }
    case 9270: ch.KeepWithNext = Toggled(p.KeepWithNext); return true;
    case 9271: ch.KeepTogether = Toggled(p.KeepTogether); return true;
    case 9272: ch.PageBreakBefore = Toggled(p.PageBreakBefore); return true;
    case 9273: ch.WidowControl = Toggled(p.WidowControl); return true;
    default: return false;
  }
}

void RegisterFormatCommands(TCommandManager& m) {
  // The change is computed from the selection's common format and the font size list of the
  // options. When CharCommandChange returns false, no operation runs.
  auto charCommand = [&m](int32_t id) {
    m.Register(id, [&m, id] {
      TDoc& doc = *m.Document();
      const auto& sizes = OptionsHolder().Options.FontSizes;
      TCharFormat change;
      if (!CharCommandChange(id, SelectionCharFormat(doc), sizes.data(), int(sizes.size()), change)) return;
      PerformOperation(doc, acFontFormat, TActionArgs(static_cast<const TCharFormat*>(&change)));
    });
  };
  for (int32_t id : {12120, 12140, 12170, 12171, 12210, 12215, 12285, 12180, 12200}) charCommand(id);
  // Size, spacing and position steps: each run of its own value moves by
  // itself (+-2000: the next size of the list).
  struct TStep {
    int32_t Id;
    int Attr;
    int32_t Delta;
  };
  static const TStep kSteps[] = {{12220, caSize, -2},    {12240, caSize, 2},     {12260, caSize, -2000},
                                 {12280, caSize, 2000},  {12340, caSpacing, -2}, {12360, caSpacing, 2},
                                 {12380, caPosition, 1}, {12400, caPosition, -1}};
  for (const TStep& s : kSteps)
    m.Register(s.Id, [&m, s] {
      PerformOperation(*m.Document(), acStepFont, TActionArgs(int32_t(s.Attr), s.Delta));
    });
  for (int32_t id = 12160; id <= 12168; ++id) charCommand(id);

  auto parCommand = [&m](int32_t id) {
    m.Register(id, [&m, id] {
      TDoc& doc = *m.Document();
      const TSection* section = doc.SectionOf(doc.Selection.First().Start.Par);
      // Without a section, a text width of 8640 and a paper height of 15840 are used.
      int32_t width = section ? section->Page.TextWidth : 8640;
      int32_t height = section ? section->Page.PaperHeight : 15840;
      TParFormat change;
      if (!ParCommandChange(id, SelectionParFormat(doc), width, height, change)) return;
      PerformOperation(doc, acFormatParagraph, TActionArgs(static_cast<const TParFormat*>(&change)));
    });
  };
  for (int32_t id : {9080, 9081, 9082, 9083, 9100, 9120, 9140, 9160, 9170, 9180, 9200, 9220, 9240, 9243, 9246,
                     9250, 9251, 9255, 9256, 9270, 9271, 9272, 9273})
    parCommand(id);

  // The toolbar's parameter commands: font, size, underline style, outline level.
  auto charParam = [&m](int32_t id, void (*set)(TCharFormat&, const TCommandParam&)) {
    TCommandExecutor e;
    // The setter fills the change from the toolbar's parameter. If it sets nothing, the change
    // stays all undefined and no operation runs.
    e.ExecuteWith = [&m, set](const TCommandParam& p) {
      TCharFormat change = TCharFormat::Undefined();
      set(change, p);
      if (change.AllUndefined()) return;
      PerformOperation(*m.Document(), acFontFormat, TActionArgs(static_cast<const TCharFormat*>(&change)));
    };
    m.Register(id, std::move(e));
  };
  charParam(212100, [](TCharFormat& c, const TCommandParam& p) {
    // Falls back to Validate when Find fails. A negative result from both leaves the font alone.
    int font = FontManager().Find(p.Value);
    if (font < 0) font = FontManager().Validate(p.Value);
    if (font >= 0) c.Font = font;
  });
  charParam(212200, [](TCharFormat& c, const TCommandParam& p) {
    // The size is clamped to the same 2..3276 half-point range as the step commands.
    c.Size = std::clamp(p.Number, kMinSize, kMaxSize);
  });
  // Colours: -1 changes nothing.
  charParam(212300, [](TCharFormat& c, const TCommandParam& p) {
    if (p.Number != -1) c.Color = p.Number;
  });
  charParam(212500, [](TCharFormat& c, const TCommandParam& p) {
    if (p.Number != -1) c.UnderlineColor = p.Number;
  });
  // The current highlight and font colours; applied again they go back to
  // none and automatic.
  for (int32_t id : {12500, 12520})
    m.Register(id, [&m, id] {
      TDoc& doc = *m.Document();
      const TCharFormat& common = SelectionCharFormat(doc);
      const TOptions& o = OptionsHolder().Options;
      TCharFormat change = TCharFormat::Undefined();
      // attr refers to the field of change that this command sets: the highlight for 12500, the
      // font colour for 12520.
      int32_t& attr = id == 12500 ? change.Highlight : change.Color;
      const int32_t current = id == 12500 ? o.HiliteCol : o.FontCol;
      // Only when the whole selection already has the current colour is it reset to kAutoColor.
      // Mixed or other colours get the current one.
      attr = (id == 12500 ? common.Highlight : common.Color) == current ? kAutoColor : current;
      PerformOperation(doc, acFontFormat, TActionArgs(static_cast<const TCharFormat*>(&change)));
    });
  charParam(212400, [](TCharFormat& c, const TCommandParam& p) {
    // Underline numbers outside 0..ulLongDashHeavy change nothing.
    if (p.Number >= 0 && p.Number <= ulLongDashHeavy) c.Underline = p.Number;
  });
  {
    TCommandExecutor e;
    e.ExecuteWith = [&m](const TCommandParam& p) {
      TParFormat change = TParFormat::Undefined();
      // The outline level is clamped to 0..9.
      change.OutlineLevel = std::clamp(p.Number, 0, 9);
      PerformOperation(*m.Document(), acFormatParagraph, TActionArgs(static_cast<const TParFormat*>(&change)));
    };
    m.Register(209150, std::move(e));
  }

  m.Register(12020, [&m] {
    g_copiedChar = SelectionCharFormat(*m.Document());
    // The flag records on the manager that a copied character format exists.
    m.HasCopiedCharFormat = true;
  });
  m.Register(12040, [&m] {
    // Applies the stored format as it was copied. Attributes that were mixed in the copied
    // selection stay undefined in the store.
    PerformOperation(*m.Document(), acFontFormat, TActionArgs(static_cast<const TCharFormat*>(&g_copiedChar)));
  });
  m.Register(9020, [&m] {
    g_copiedPar = SelectionParFormat(*m.Document());
    // Structure stays with the paragraphs it belongs to.
    g_copiedPar.Style = g_copiedPar.OutlineLevel = g_copiedPar.AutoList = g_copiedPar.ListLevel =
        g_copiedPar.InTable = kUndefined;
    m.HasCopiedParFormat = true;
  });
  m.Register(9040, [&m] {
    // Applies the stored paragraph format without its style, outline, list and table fields.
    PerformOperation(*m.Document(), acFormatParagraph, TActionArgs(static_cast<const TParFormat*>(&g_copiedPar)));
  });
}
