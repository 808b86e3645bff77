#pragma once
// TPasteSpecialForm: "Paste Special" – the formats the clipboard offers, one
// to choose; the chosen one is pasted by the caller.
#include <QDialog>
#include <string>
#include <vector>

#include "clipboard/ClipFormats.h"

class QListWidget;

class TPasteSpecialForm : public QDialog {
  Q_OBJECT
 public:
  TPasteSpecialForm(std::vector<TPasteChoice> choices, QWidget* parent);
  // The chosen format's MIME type ("" before a choice).
  std::string Chosen() const;
  QListWidget* List() const { return list_; }

 private:
  std::vector<TPasteChoice> choices_;
  QListWidget* list_;
};
