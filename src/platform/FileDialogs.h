#pragma once
// The open and save dialogs. Filters are "Name|*.a;*.b" entries; FilterIndex
// counts from 1 and comes back as the entry the user chose.
#include <string>
#include <vector>

struct TFileDialogRequest {
  std::string Title;
  std::vector<std::string> Filters;
  int FilterIndex = 1;
  std::string Folder;
  std::string FileName;
  bool Multiple = false;
};

class TFileDialogs {
 public:
  virtual ~TFileDialogs() = default;
  // The chosen files; empty when cancelled.
  virtual std::vector<std::string> Open(TFileDialogRequest& request) = 0;
  // The chosen file; "" when cancelled.
  virtual std::string Save(TFileDialogRequest& request) = 0;
};

// The Qt dialogs (the caller's window as parent).
class QWidget;
class TQtFileDialogs : public TFileDialogs {
 public:
  explicit TQtFileDialogs(QWidget* parent) : parent_(parent) {}
  std::vector<std::string> Open(TFileDialogRequest& request) override;
  std::string Save(TFileDialogRequest& request) override;

 private:
  QWidget* parent_;
};
