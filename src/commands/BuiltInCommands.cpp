// Executors the layers below the windows already provide.
#include <algorithm>

#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "commands/FormatCommands.h"
#include "editing/History.h"
#include "editing/EditOptions.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "model/ListGallery.h"
#include "model/Lists.h"
#include "model/Styles.h"
#include "settings/OptionsHolder.h"

namespace {
// Characters of the insertion commands 3000 - 3027 (control codes are the
// specials of plain text: 11 line break, 12 page break, 15 column break,
// 16 nonbreaking hyphen, 31 optional hyphen).
struct TCharCommand {
  int32_t Id;
  char16_t Char;
};
// Each entry becomes one executor that inserts its single character as text; an id without an
// entry gets no executor here.
const TCharCommand kCharCommands[] = {
    {3000, 13},     {3001, 11},     {3002, 12},     {3003, 9},      {3004, 0xA9},   {3005, 0xAE},
    {3006, 0x2122}, {3007, 0xA0},   {3008, 16},     {3009, 31},     {3010, 0x2026}, {3011, 0x2014},
    {3012, 0x2013}, {3014, 0x2018}, {3015, 0x2019}, {3016, 0x201C}, {3017, 0x201D}, {3018, 0x00AB},
    {3019, 0x00BB}, {3020, 0x201E}, {3021, 0x201C}, {3022, 15},     {3025, 0x2003}, {3026, 0x2002},
    {3027, 0x2005},
};

// Selects the main story from its first position to the last paragraph's last position and puts
// the caret at that end.
void SelectAll(TDoc& doc) {
  int32_t last = doc.StoryLast(stMain);
  // CharCount() - 1 stops before the last character; max keeps the offset at 0 when the paragraph
  // reports no characters.
  TPosition end(last, std::max(0, doc.Par(last)->CharCount() - 1));
  doc.Selection.Set(TRange(TPosition(0, 0), end));
  doc.Caret = end;
}

// Flips one boolean of the shared options through a member pointer, then lets the host lay out and
// repaint; with no host only the option changes.
void ToggleOption(bool TOptions::*field, TCommandManager& m) {
  TOptions& o = OptionsHolder().Options;
  o.*field = !(o.*field);
  if (m.Host()) m.Host()->ViewOptionsChanged();
}

void ToggleList(TCommandManager& m, TDoc& doc, int kind) {
  // The checked state of 9320 + kind comes from the state rules, as no executor State is
  // registered for it: a selection already in a list of this kind loses its lists.
  if (m.State(9320 + kind) == csChecked) {
    PerformOperation(doc, acRemoveLists);
    return;
  }
  TListGallery gallery(OptionsHolder().Options.ListGallery);
  // Otherwise the gallery's default list of this kind is applied; when the gallery has none,
  // nothing happens.
  if (TAutoList* list = gallery.Default(kind)) PerformOperation(doc, acNewList, TActionArgs(static_cast<const TAutoList*>(list)));
}
}  // namespace

void RegisterBuiltInCommands(TCommandManager& m) {
  // Resolves the document when a command runs, not when it is registered, so the target document
  // wins over the active one. It dereferences without a check, relying on IsEnabled refusing
  // document ranges when there is none.
  auto doc = [&m]() -> TDoc& { return *m.Document(); };

  for (const auto& c : kCharCommands) {
    char16_t ch = c.Char;
    // The character is copied into the lambda; the string is built on each run and outlives the
    // PerformOperation call that views it.
    m.Register(c.Id, [doc, ch] {
      std::u16string text(1, ch);
      PerformOperation(doc(), acInsertText, TActionArgs(std::u16string_view(text)));
    });
  }

  m.Register(3840, [doc] { HistoryOf(doc()).Undo(); });
  m.Register(3860, [doc] { HistoryOf(doc()).Redo(); });
  m.Register(3880, [doc] { HistoryOf(doc()).UndoAll(); });
  m.Register(3900, [doc] { HistoryOf(doc()).RedoAll(); });
  m.Register(3740, [doc] { SelectAll(doc()); });
  {
    // Registered with a State so the menu check follows the editing option instead of the state
    // rules.
    TCommandExecutor overwrite;
    overwrite.Execute = [] { EditOptions().Overwrite = !EditOptions().Overwrite; };
    overwrite.State = [] { return EditOptions().Overwrite ? csChecked : csUnchecked; };
    m.Register(3720, std::move(overwrite));
  }

  RegisterFormatCommands(m);

  // Styles, lists, fields, notes.
  m.Register(9260, [doc] { PerformOperation(doc(), acResetToStyle, TActionArgs(int32_t(1))); });
  m.Register(12320, [doc] { PerformOperation(doc(), acResetToStyle, TActionArgs(int32_t(0))); });
  m.Register(9310, [doc] { PerformOperation(doc(), acUpdateStyle); });
  // Ids 9320, 9321 and 9322 toggle list kinds 0, 1 and 2.
  for (int kind = 0; kind < 3; ++kind)
    m.Register(9320 + kind, [&m, doc, kind] { ToggleList(m, doc(), kind); });
  m.Register(9340, [doc] { PerformOperation(doc(), acStepIndent, TActionArgs(int32_t(6))); });
  m.Register(9341, [doc] { PerformOperation(doc(), acStepIndent, TActionArgs(int32_t(7))); });
  m.Register(9370, [doc] { PerformOperation(doc(), acGrowListNumbers, TActionArgs(int32_t(0))); });
  m.Register(9371, [doc] { PerformOperation(doc(), acGrowListNumbers, TActionArgs(int32_t(1))); });
  m.Register(9535, [doc] { PerformOperation(doc(), acRemoveLists); });
  m.Register(5000, [doc] { PerformOperation(doc(), acUpdateFields); });
  m.Register(5051, [doc] { PerformOperation(doc(), acNotes, TActionArgs(int32_t(0))); });
  m.Register(5052, [doc] { PerformOperation(doc(), acNotes, TActionArgs(int32_t(1))); });
  // Position i sends mode i + 1: 3980 sends 1 and 4030 sends 5.
  static const int32_t kCaseIds[] = {3980, 4000, 4020, 4025, 4030};
  for (int i = 0; i < 5; ++i)
    m.Register(kCaseIds[i], [doc, i] { PerformOperation(doc(), acConvertCase, TActionArgs(int32_t(i + 1))); });
  {
    TCommandExecutor style;
    // Finds a style by the parameter's text; without a style list or a match nothing is applied,
    // yet Execute still reports the command as run.
    style.ExecuteWith = [doc](const TCommandParam& p) {
      TDoc& d = doc();
      int32_t index = d.StyleList ? d.StyleList->Find(p.Value) : -1;
      if (index >= 0) PerformOperation(d, acApplyStyle, TActionArgs(index));
    };
    m.Register(209050, std::move(style));
  }

  // View settings.
  m.Register(6000, [&m] { ToggleOption(&TOptions::SpecSymbols, m); });
  m.Register(6020, [&m] { ToggleOption(&TOptions::MarginBorders, m); });
  m.Register(6060, [&m] { ToggleOption(&TOptions::Ruler, m); });
  m.Register(6065, [&m] { ToggleOption(&TOptions::VerRuler, m); });
  m.Register(6100, [&m] { ToggleOption(&TOptions::DocBar, m); });
  m.Register(6140, [&m] { ToggleOption(&TOptions::StatusBar, m); });
  m.Register(8110, [&m] { ToggleOption(&TOptions::HideWhiteSpace, m); });
  // 6080 flips bit 1 and 6081 bit 2 of ScrollBars, the same bits their state rules test.
  for (int bit = 1; bit <= 2; ++bit)
    m.Register(6079 + bit, [&m, bit] {
      OptionsHolder().Options.ScrollBars ^= bit;
      if (m.Host()) m.Host()->ViewOptionsChanged();
    });
  // 8100 sets ViewMode 1 and 8101 sets 0; choosing either again keeps the mode, so they act as a
  // pair of radio items.
  for (int mode = 0; mode < 2; ++mode)
    m.Register(8100 + mode, [&m, doc, mode] {
      TDoc& d = doc();
      d.ViewMode = uint8_t(mode == 0 ? 1 : 0);
      if (m.Host()) m.Host()->DocumentViewChanged(d);
    });

  // Mouse modes and full screen belong to the main window, reached through the host.
  for (int mode = 0; mode <= 6; ++mode)
    m.Register(700 + mode, [&m, mode] {
      // Without a host, mouse mode commands do nothing.
      if (!m.Host()) return;
      // Choosing the mode in force again returns to the normal mouse.
      m.Host()->SetMouseMode(mode != 0 && m.Host()->MouseMode() == mode ? 0 : mode);
    });
  // Switches between modes 3 and 1: from 3 it goes to 1, from any other mode to 3.
  m.Register(750, [&m] {
    if (m.Host()) m.Host()->SetMouseMode(m.Host()->MouseMode() == 3 ? 1 : 3);
  });
  // Toggles full screen through the host; without a host nothing happens.
  m.Register(7000, [&m] {
    if (m.Host()) m.Host()->SetFullScreen(!m.Host()->FullScreen());
  });
}
