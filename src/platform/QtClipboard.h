#pragma once
// The system clipboard through QClipboard: offers are rendered when another
// program asks for them; changes are reported to a callback.
#include <QObject>
#include <functional>

#include "clipboard/ClipboardPlatform.h"

class TQtClipboard : public QObject, public TClipboardPlatform {
  Q_OBJECT
 public:
  explicit TQtClipboard(QObject* parent = nullptr);
  std::vector<std::string> Formats() override;
  std::optional<std::string> Data(const std::string& mime) override;
  void Put(std::vector<TClipOffer> offers) override;
  void PutSelection(const std::string& utf8) override;
  void Clear() override;
  bool Owns() override;
  // Called when the clipboard changes (on Wayland only while a window has the focus).
  std::function<void()> Changed;
};
