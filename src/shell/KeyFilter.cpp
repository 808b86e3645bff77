/*
 * Turns key presses anywhere in the application into hot-key actions. eventFilter handles each
 * press once, at the focus widget, and passes it to KeyPress. KeyPress skips AltGr typing and
 * key-capture fields. It limits other windows, menus and modal dialogs to the system-wide key. It
 * collects Alt-code digits until Alt is released, and lets the focused widget claim the key
 * through a ShortcutOverride probe. Only then does it map the stroke and ask HotKeyManager. The
 * AltGr flag and the Alt-code digits persist across events, so press and release events must both
 * pass through this filter.
 */
#include "shell/KeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "commands/AltCodes.h"
#include "commands/CommandManager.h"
#include "commands/HotKeyManager.h"
#include "commands/KeyCodes.h"
#include "editing/Perform.h"
#include "model/Document.h"
#include "shell/CommandMenus.h"
#include "shell/KeyMapping.h"

namespace {
constexpr int32_t kSystemWideCommand = 845;

void RunKeyAction(const TKeyAction& a) {
  TCommandManager& m = CommandManager();
  switch (a.What) {
    case TKeyAction::kaCommand: ExecuteCommandShowingErrors(a.Command); break;
    case TKeyAction::kaParam: {
      TCommandParam p;
      // Index 0 passes the text as is. Index 1 parses it as a decimal number, and any other index
      // parses it as a colour; for example "12" becomes 12.
      if (a.Index == 0) {
        p.What = TCommandParam::pkText;
        p.Value = a.Text;
      } else {
        p.What = a.Index == 1 ? TCommandParam::pkNumber : TCommandParam::pkColor;
        p.Number = int32_t(std::strtol(a.Text.c_str(), nullptr, 10));
      }
      try {
        // Only commands numbered 200000 and above receive the parameter; lower ones run plainly.
        if (a.Command >= 200000)
          m.Execute(a.Command, p);
        else
          ExecuteCommandShowingErrors(a.Command);
      } catch (const std::exception&) {
      }
      break;
    }
    case TKeyAction::kaStyle:
      if (TDoc* doc = m.Document()) PerformOperation(*doc, acApplyStyle, TActionArgs(a.Index));
      break;
    case TKeyAction::kaSymbol:
      if (TDoc* doc = m.Document()) {
        // The symbol is inserted as a single UTF-16 unit taken from a.Code.
        std::u16string text(1, char16_t(a.Code));
        PerformOperation(*doc, acInsertText, TActionArgs(std::u16string_view(text)));
      }
      break;
    default: break;
  }
}
}  // namespace

bool IsKeyCaptureWidget(const QWidget* widget) {
  return widget && widget->property("korvelinKeyCapture").toBool();
}

TKeyFilter::TKeyFilter(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {}

// Sends a copy of the press as a ShortcutOverride event. If the target accepts it, the widget
// wants the key itself, and KeyPress lets the key through untouched. The flag makes eventFilter
// ignore everything delivered during this send.
bool TKeyFilter::Claimed(QWidget* target, QKeyEvent* e) {
  QKeyEvent probe(QEvent::ShortcutOverride, e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                  e->nativeModifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
  probe.ignore();
  sendingOverride_ = true;
  QApplication::sendEvent(target, &probe);
  sendingOverride_ = false;
  return probe.isAccepted();
}

bool TKeyFilter::SystemWideKey(QKeyEvent* e) {
  // Only the first key assigned to the command is compared.
  auto keys = HotKeyManager().KeysOf(kSystemWideCommand);
  if (keys.empty()) return false;
  TKeyStroke s = StrokeOfEvent(*e);
  // The system-wide key is a single stroke; a two-stroke key never reaches here.
  if (!s.Vk || KeySecond(keys[0]) || MakeKey(s.Modifiers, s.Vk) != keys[0]) return false;
  ExecuteCommandShowingErrors(kSystemWideCommand);
  return true;
}

void TKeyFilter::FinishAltCode() {
  altCode_ = false;
  std::string digits;
  // Swapping clears the collected digits even when no character results.
  digits.swap(altDigits_);
  if (digits.empty()) return;
  TAltCode code = AltCodeCharacter(digits);
  TDoc* doc = CommandManager().Document();
  // A negative character means AltCodeCharacter rejected the digits, and nothing is typed.
  if (code.Char < 0 || !doc) return;
  std::u16string text(1, code.OptionalHyphen ? char16_t(31) : char16_t(code.Char));
  PerformOperation(*doc, acInsertText, TActionArgs(std::u16string_view(text)));
}

bool TKeyFilter::KeyPress(QWidget* target, QKeyEvent* e) {
  if (e->key() == Qt::Key_AltGr) {
    altGr_ = true;
    return false;
  }
  // AltGr types the characters of international layouts, never hot keys.
  if (altGr_ || (e->modifiers() & Qt::GroupSwitchModifier)) return false;
  if (IsKeyCaptureWidget(QApplication::focusWidget())) return false;
  QWidget* window = target->window();
  // Document windows live inside the main window's MDI area, so their window() is the main window.
  if (window != main_ || QApplication::activePopupWidget() || QApplication::activeModalWidget())
    return SystemWideKey(e);
  // Alt and keypad digits type a character by its code; "X" first (when
  // Alt+X is no hot key) switches to hexadecimal, taking A to F as well.
  if ((e->modifiers() & Qt::AltModifier) && !(e->modifiers() & Qt::ControlModifier)) {
    const int key = e->key();
    // Hex mode is on once the collected digits start with 'X'; for example Alt, X, 1, F gives
    // "X1F".
    const bool hex = !altDigits_.empty() && altDigits_[0] == 'X';
    char c = 0;
    // Plain digits count only from the keypad; A to F count only in hex mode.
    if ((e->modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
      c = char('0' + (key - Qt::Key_0));
    else if (hex && key >= Qt::Key_A && key <= Qt::Key_F)
      c = char('A' + (key - Qt::Key_A));
    else if (altDigits_.empty() && key == Qt::Key_X && HotKeyManager().CommandOf(MakeKey(kmAlt, 'X')) < 0)
      c = 'X';
    // Nine characters at most. A tenth key falls through to the normal hot-key handling below.
    if (c && altDigits_.size() < 9) {
      altCode_ = true;
      altDigits_ += c;
      return true;
    }
  }
  if (Claimed(target, e)) return false;
  TKeyStroke s = StrokeOfEvent(*e);
  if (!s.Vk) return false;
  // Plain Escape in full screen runs command 7000 before any hot key is consulted.
  if (s.Vk == vkEscape && s.Modifiers == 0) {
    if (TCommandHost* host = CommandManager().Host(); host && host->FullScreen()) {
      ExecuteCommandShowingErrors(7000);
      return true;
    }
  }
  TKeyAction a = HotKeyManager().HandleKey(s.Modifiers, s.Vk);
  if (!a.Consumed()) return false;
  // A pending result swallows the key and runs nothing yet.
  if (a.What != TKeyAction::kaPending) RunKeyAction(a);
  return true;
}

bool TKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  // Events delivered during the Claimed probe, and events for non-widgets, pass through untouched.
  if (sendingOverride_ || !watched->isWidgetType()) return false;
  QEvent::Type type = event->type();
  if (type == QEvent::KeyRelease) {
    auto* e = static_cast<QKeyEvent*>(event);
    // Releasing AltGr ends its suppression. Releasing Alt types the character when digits were
    // collected. Releases are never consumed.
    if (e->key() == Qt::Key_AltGr) altGr_ = false;
    if (e->key() == Qt::Key_Alt && altCode_) FinishAltCode();
    return false;
  }
  if (type != QEvent::KeyPress) return false;
  auto* target = static_cast<QWidget*>(watched);
  // Each key once: at the widget Qt gives it to first.
  QWidget* focus = QApplication::focusWidget();
  if (focus && target != focus) return false;
  return KeyPress(target, static_cast<QKeyEvent*>(event));
}
