#pragma once
// The system clipboard through QClipboard: offers are rendered when another
// program asks for them; changes are reported to a callback.
#include <QHash>
#include <QMimeData>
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

// Mime data whose formats are rendered on the first request, once (the
// clipboard's and a drag's).
class TOfferMimeData : public QMimeData {
 public:
  explicit TOfferMimeData(std::vector<TClipOffer> offers) : offers_(std::move(offers)) {}
  QStringList formats() const override;
  bool hasFormat(const QString& mime) const override { return Find(mime) != nullptr; }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override;

 private:
  const TClipOffer* Find(const QString& mime) const;
  std::vector<TClipOffer> offers_;
  mutable QHash<QString, QByteArray> cache_;
};

// Dropped data read as a clipboard (read only), so drops paste through the
// clipboard manager's formats and checks.
class TMimeDataSource : public TClipboardPlatform {
 public:
  explicit TMimeDataSource(const QMimeData* data) : data_(data) {}
  std::vector<std::string> Formats() override;
  std::optional<std::string> Data(const std::string& mime) override;
  void Put(std::vector<TClipOffer>) override {}
  void Clear() override {}
  bool Owns() override { return false; }

 private:
  const QMimeData* data_;
};
