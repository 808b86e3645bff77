/*
 * Connects the program's clipboard interface to QClipboard in both directions. Outgoing content is
 * a list of offers wrapped in TOfferMimeData, which renders a format only when a reader asks for
 * it and keeps the result per format. Incoming content, from the clipboard or from a drop, is read
 * as raw bytes per MIME type.
 */
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QStringList TOfferMimeData::formats() const {
  QStringList out;
  for (const TClipOffer& o : offers_) out << QString::fromStdString(o.Mime);
  return out;
}

// Formats that were not offered fall back to QMimeData; when a string is requested, the bytes are
// decoded as UTF-8.
QVariant TOfferMimeData::retrieveData(const QString& mime, QMetaType type) const {
  const TClipOffer* o = Find(mime);
  if (!o) return QMimeData::retrieveData(mime, type);
  // operator[] inserts a null entry for a new format, so the offer's Render runs on its first
  // request.
  auto& cached = cache_[mime];
  if (cached.isNull()) {
    const std::string bytes = o->Render();
    cached = QByteArray(bytes.data(), qsizetype(bytes.size()));
  }
  if (type.id() == QMetaType::QString) return QString::fromUtf8(cached);
  return cached;
}

// Linear search; when two offers share a MIME type, the first one wins.
const TClipOffer* TOfferMimeData::Find(const QString& mime) const {
  const std::string m = mime.toStdString();
  for (const TClipOffer& o : offers_)
    if (o.Mime == m) return &o;
  return nullptr;
}

std::vector<std::string> TMimeDataSource::Formats() {
  std::vector<std::string> out;
  if (data_)
    for (const QString& f : data_->formats()) out.push_back(f.toStdString());
  return out;
}

// nullopt marks a missing format, apart from a format that is present but holds empty data.
std::optional<std::string> TMimeDataSource::Data(const std::string& mime) {
  const QString m = QString::fromStdString(mime);
  if (!data_ || !data_->hasFormat(m)) return std::nullopt;
  const QByteArray bytes = data_->data(m);
  return std::string(bytes.constData(), size_t(bytes.size()));
}

TQtClipboard::TQtClipboard(QObject* parent) : QObject(parent) {
  // Forwards dataChanged only while a Changed callback is set.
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
  // The clipboard takes ownership of the new mime data object.
  QGuiApplication::clipboard()->setMimeData(new TOfferMimeData(std::move(offers)), QClipboard::Clipboard);
}

void TQtClipboard::PutSelection(const std::string& utf8) {
  QClipboard* c = QGuiApplication::clipboard();
  // Skipped on platforms without a primary selection, and for empty text, so an empty string never
  // replaces the current selection.
  if (!c->supportsSelection() || utf8.empty()) return;
  c->setText(QString::fromStdString(utf8), QClipboard::Selection);
}

void TQtClipboard::Clear() { QGuiApplication::clipboard()->clear(QClipboard::Clipboard); }
bool TQtClipboard::Owns() { return QGuiApplication::clipboard()->ownsClipboard(); }
