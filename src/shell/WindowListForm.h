#pragma once
// TWindowListForm: chooses one of the open documents ("Activate Window", or
// the partner of side-by-side viewing).
#include <QDialog>
#include <vector>

class QListWidget;
class TDoc;
class TDocDispatcher;

class TWindowListForm : public QDialog {
  Q_OBJECT
 public:
  // `partner`: all documents but the active one, captioned "View Side by Side With ...".
  TWindowListForm(QWidget* parent, TDocDispatcher& dispatcher, TDoc* active, bool partner);
  TDoc* Chosen() const;

 private:
  QListWidget* list_;
  std::vector<TDoc*> docs_;
};

// Shows the dialog; the chosen document or null.
TDoc* ChooseWindow(QWidget* parent, TDocDispatcher& dispatcher, bool partner);
