#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Mime data whose formats are rendered on the first request, once.
class TLazyMimeData : public QMimeData {
 public:
  explicit TLazyMimeData(std::vector<TClipOffer> offers) : offers_(std::move(offers)) {}
  QStringList formats() const override {
    QStringList out;
    for (const TClipOffer& o : offers_) out << QString::fromStdString(o.Mime);
    return out;
  }
  bool hasFormat(const QString& mime) const override { return Find(mime) != nullptr; }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    const TClipOffer* o = Find(mime);
    if (!o) return QMimeData::retrieveData(mime, type);
    auto& cached = cache_[mime];
    if (cached.isNull()) {
      const std::string bytes = o->Render();
      cached = QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    if (type.id() == QMetaType::QString) return QString::fromUtf8(cached);
    return cached;
  }

 private:
  const TClipOffer* Find(const QString& mime) const {
    const std::string m = mime.toStdString();
    for (const TClipOffer& o : offers_)
      if (o.Mime == m) return &o;
    return nullptr;
  }
  std::vector<TClipOffer> offers_;
  mutable QHash<QString, QByteArray> cache_;
};
}  // namespace

TQtClipboard::TQtClipboard(QObject* parent) : QObject(parent) {
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
    if (Changed) Changed();
  });
}

std::vector<std::string> TQtClipboard::Formats() {
  std::vector<std::string> out;
  if (const QMimeData* d = QGuiApplication::clipboard()->mimeData())
    for (const QString& f : d->formats()) out.push_back(f.toStdString());
  return out;
}

std::optional<std::string> TQtClipboard::Data(const std::string& mime) {
  const QMimeData* d = QGuiApplication::clipboard()->mimeData();
  const QString m = QString::fromStdString(mime);
  if (!d || !d->hasFormat(m)) return std::nullopt;
  const QByteArray bytes = d->data(m);
  return std::string(bytes.constData(), size_t(bytes.size()));
}

void TQtClipboard::Put(std::vector<TClipOffer> offers) {
  QGuiApplication::clipboard()->setMimeData(new TLazyMimeData(std::move(offers)), QClipboard::Clipboard);
}

void TQtClipboard::PutSelection(const std::string& utf8) {
  QClipboard* c = QGuiApplication::clipboard();
  if (!c->supportsSelection() || utf8.empty()) return;
  c->setText(QString::fromStdString(utf8), QClipboard::Selection);
}

void TQtClipboard::Clear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
bool TQtClipboard::Owns() { return QGuiApplication::clipboard()->ownsClipboard(); }
