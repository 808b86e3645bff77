/*
 * Connects the main window to the command menus and the command manager. Six hooks let the menus
 * ask the form for the active document, the document count and the window list, open a file by
 * name, and reapply view settings to one or all document windows. Then each id in kRanges that the
 * form serves is registered so that running it calls the form's ExecuteCommand, and ids that need
 * the active document also get an enabled test. All lambdas hold the form by reference, so it must
 * outlive the menus and these registrations.
 */
#include "shell/CommandWiring.h"

#include "commands/CommandManager.h"
#include "commands/CommandRules.h"
#include "shell/CommandMenus.h"
#include "shell/DocForm.h"
#include "shell/MainForm.h"

namespace {
// Commands that act on the active document window; the rest (new, open,
// close all, save all, exit, arranging windows) run without one.
bool OnActiveDocument(int id) {
  return id == 140 || id == 180 || id == 200 || id == 203 || id == 280 || id == 290 || id == 4500 ||
         (id >= 4225 && id <= 4227) ||
         (id >= 6170 && id <= 6174) || id == 6195 || id == 6196 || (id >= 7200 && id <= 7401) || id == 8100 || id == 8101 ||
         (id >= 90400 && id <= 90406);
}

// Inclusive id ranges walked one id at a time. For example, {120, 360} tries 241 ids, and each one
// is registered only if IsServed accepts it.
constexpr int kRanges[][2] = {{100, 100},     {1000, 1006},   {120, 360},     {4500, 4500}, {4225, 4241}, {6170, 6196},
                              {7200, 7200},   {7300, 7300}, {7340, 7350}, {7400, 7401},   {8100, 8101},   {90000, 90113}, {90400, 90406}};
}  // namespace

void WireMainFormCommands(TCommandMenus& menus, TMainForm& form) {
  menus.ActiveDocumentHook = [&form] { return form.ActiveDoc(); };
  // Without a dispatcher there are no documents, so the count is 0.
  menus.DocumentCountHook = [&form] { return form.Dispatcher() ? int(form.Dispatcher()->DocCount()) : 0; };
  menus.OpenDocumentHook = [&form](const std::string& file) {
    return form.Dispatcher() && form.Dispatcher()->OpenByName(file);
  };
  menus.WindowListHook = [&form] {
    std::vector<TWindowEntry> list;
    if (!form.Dispatcher()) return list;
    TDoc* active = form.ActiveDoc();
    for (TDoc* doc : form.Dispatcher()->OpenDocs()) {
      TDocForm* f = TDocForm::Of(*doc);
      // A document without a form still gets an entry with an empty caption, so the list keeps one
      // row per open document, in the dispatcher's order.
      list.push_back({f ? f->Caption().toStdString() : std::string(), doc == active});
    }
    return list;
  };
  menus.ViewOptionsHook = [&form] {
    if (!form.Dispatcher()) return;
    for (TDoc* doc : form.Dispatcher()->OpenDocs())
      if (TDocForm* f = TDocForm::Of(*doc)) {
        f->ApplyViewSettings();
        f->RepaintAll();
      }
  };
  menus.DocumentViewHook = [](TDoc& doc) {
    if (TDocForm* f = TDocForm::Of(doc)) {
      f->ApplyViewSettings();
      f->RepaintAll();
    }
  };
  TCommandManager& m = CommandManager();
  for (const auto& r : kRanges)
    for (int id = r[0]; id <= r[1]; ++id) {
      // Ids the form does not serve are skipped and get no registration here.
      if (!form.IsServed(id)) continue;
      // The window's own versions replace the document-only ones (8100/8101)
      // so the window follows the change.
      std::function<bool()> enabled;
      // Ids outside OnActiveDocument pass an empty std::function. Document-bound ids are enabled
      // only while there is an active document form and CommandRuleEnabled agrees for the active
      // document.
      if (OnActiveDocument(id))
        enabled = [&m, &form, id] { return form.ActiveForm() && CommandRuleEnabled(m, id, form.ActiveDoc()); };
      m.Register(id, [&form, id] { form.ExecuteCommand(id); }, std::move(enabled));
    }
}
