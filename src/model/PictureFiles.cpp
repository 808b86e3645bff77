/*
 * Turns picture bytes into document pictures and sizes them for the page. LoadPictureFile reads a
 * file within kMaxPictureFileSize, settles its kind from the signature or name, and hands the
 * bytes to LoadImageData. LoadImageData keeps metafiles and undecodable PNGs as bytes, decodes
 * other rasters through DecodePicture, and reports natural sizes in twips. PictureFitArea gives
 * the room at the selection, FitScale the percentage that fits a picture into it, and FitToPage
 * writes that percentage to both scales.
 */
#include "model/PictureFiles.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "base/Format.h"
#include "base/Prompt.h"
#include "model/Sections.h"

TDecodedImage DecodePicture(int kind, std::span<const uint8_t> data) {
  int32_t w = 0, h = 0;
  // The declared size is checked only for non-JPEG rasters whose header can be read; otherwise
  // DecodeImage alone decides.
  if (kind != pkJpeg && ReadRasterSize(kind, data, w, h) && !BitmapSizeAllowed(w, h))
    throw TDataError("Picture too large");
  TDecodedImage d = DecodeImage(kind, data);
  if (d.Bitmap.Empty()) throw TDataError("Empty picture");
  // When the decoder reports no source size, the bitmap's own size is used.
  if (d.SourceWidth <= 0 || d.SourceHeight <= 0) {
    d.SourceWidth = d.Bitmap.Width();
    d.SourceHeight = d.Bitmap.Height();
  }
  d.Bitmap = ReduceToPalette(std::move(d.Bitmap));
  return d;
}

void LoadImageData(TDocObjectImage& image, int kind, TMemory& data, int32_t pixelsPerInch,
                   int32_t& widthTwips, int32_t& heightTwips) {
  int32_t w = 0, h = 0;
  if (kind == pkEmf || kind == pkWmf) {
    // The header is read before the data is taken, and metafile sizes are used as read, without
    // the pixel conversion rasters get.
    if (!ReadMetafileSize(kind, data.Bytes(), w, h)) throw TDataError("Not a metafile");
    image.SetMetafile(std::move(data), kind == pkWmf);
  } else if (kind < 0 || kind >= kPictureKindCount) {
    throw TDataError("Unknown picture type");
  } else if (kind == pkPng && !ImageDecoder(pkPng)) {
    // Kept as it came; it is decoded once a decoder is there.
    if (!ReadRasterSize(kind, data.Bytes(), w, h)) throw TDataError("Not a PNG picture");
    w = PixelsToTwips(w, pixelsPerInch);
    h = PixelsToTwips(h, pixelsPerInch);
    image.SetPackedPng(std::move(data));
  } else {
    TDecodedImage d = DecodePicture(kind, data.Bytes());
    w = PixelsToTwips(d.SourceWidth, pixelsPerInch);
    h = PixelsToTwips(d.SourceHeight, pixelsPerInch);
    if (kind == pkJpeg) image.SetJpeg(std::move(data), std::move(d.Bitmap));
    else if (kind == pkPng) image.SetRaster(std::move(d.Bitmap), std::move(data));
    else image.SetRaster(std::move(d.Bitmap));
  }
  // A picture is never smaller than 1 twip on either axis.
  widthTwips = std::max(w, 1);
  heightTwips = std::max(h, 1);
}

std::unique_ptr<TDocPicture> LoadPictureData(TDoc& doc, int kind, TMemory data, int32_t pixelsPerInch) {
  auto picture = std::make_unique<TDocPicture>(&doc);
  LoadImageData(*picture->Image, kind, data, pixelsPerInch, picture->Width, picture->Height);
  return picture;
}

std::unique_ptr<TDocPicture> LoadPictureFile(TDoc& doc, const std::filesystem::path& file, int kind,
                                             uint32_t flags, int32_t pixelsPerInch) {
  bool silent = flags & plSilent;
  std::error_code ec;
  // The error_code overload keeps an unreadable path from throwing; it is reported like a missing
  // file.
  if (!std::filesystem::exists(file, ec)) {
    if (!silent) ShowMessage(Format("Cannot open file \"%s\".", file.string()), TPromptIcon::Error);
    return nullptr;
  }
  auto failed = [&]() -> std::unique_ptr<TDocPicture> {
    if (!silent)
      ShowMessage(Format("Error opening picture \"%s\". This error might be caused by lack of system "
                         "resources or by invalid picture type.",
                         file.string()),
                  TPromptIcon::Error);
    return nullptr;
  };
  TMemory data;
  try {
    data.LoadFromFile(file, kMaxPictureFileSize);
  } catch (const TError&) {
    return failed();
  }
  if (kind == pkFindKind || kind == pkFindKind2) {
    // Only the first kSignatureBytes, or fewer for a short file, are examined; the file name is
    // the fallback.
    kind = PictureKindOfSignature(data.Bytes().first(std::min(data.Size(), kSignatureBytes)));
    if (kind == pkUnknown) kind = PictureKindOfName(file);
  }

  auto picture = std::make_unique<TDocPicture>(&doc);
  // A failed attempt throws before `data` is taken, so each later attempt sees the same bytes;
  // running out of memory counts as failure of that kind.
  auto attempt = [&](int k) {
    try {
      LoadImageData(*picture->Image, k, data, pixelsPerInch, picture->Width, picture->Height);
      return true;
    } catch (const TError&) {
    } catch (const std::bad_alloc&) {
    }
    return false;
  };
  // The named kind first, then every other kind in turn.
  bool loaded = kind >= 0 && kind < kPictureKindCount && attempt(kind);
  // A kind outside the valid range skips the first attempt, so every kind is tried in order.
  for (int k = 0; !loaded && k < kPictureKindCount; ++k)
    if (k != kind) loaded = attempt(k);
  if (!loaded) return failed();
  return picture;
}

TFitArea PictureFitArea(const TDoc& doc, int32_t caretColumn) {
  auto sectionIndex = [&doc](int32_t par) {
    // Paragraph indexes are clamped to the document, or to 0 when it is empty, before the section
    // is looked up.
    return doc.SectionIndexOf(std::clamp(par, int32_t(0), std::max(doc.ParCount() - 1, int32_t(0))));
  };
  int32_t index = sectionIndex(doc.Caret.Par);
  if (index < 0) return {8640, 12960};  // no section: a letter page's text
  const TSection& section = *doc.Sections[size_t(index)];
  const TPageBlock& page = section.Page;
  TFitArea area{page.TextWidth, int64_t(page.PaperHeight) - page.TopMargin - page.BottomMargin};
  int columns = std::clamp(section.Layout.ColumnCount, 1, kMaxColumns);
  // With one column, or while headers and footers are edited, the section's whole text width is
  // used.
  if (columns == 1 || doc.HeaderFooterEditing >= 0) return area;
  int32_t first = sectionIndex(doc.Selection.First().Start.Par);
  int32_t last = sectionIndex(doc.Selection.Last().End.Par);
  // If any section the selection touches has a different column count, the full text width is
  // used.
  for (int32_t i = std::min(first, last); i <= std::max(first, last); ++i)
    if (std::clamp(doc.Sections[size_t(i)]->Layout.ColumnCount, 1, kMaxColumns) != columns) return area;

  std::vector<int64_t> widths;
  for (int i = 0; i < columns; ++i) {
    // Equal columns share the text width less the gaps: 9000 twips, 2 columns and 720 spacing give
    // (9000 - 720) / 2 = 4140. Negative widths become 0.
    int64_t w =
        section.Layout.EqualColumns
            ? (int64_t(page.TextWidth) - int64_t(columns - 1) * section.Layout.ColumnSpacing) / columns
            : section.Layout.Columns[size_t(i)].Width;
    widths.push_back(std::max<int64_t>(w, 0));
  }
  // A bare caret in a known column gets that column's width; otherwise the widest column is used.
  bool known = doc.Selection.IsCaret() && caretColumn >= 0 && caretColumn < columns;
  area.Width = known ? widths[size_t(caretColumn)] : *std::max_element(widths.begin(), widths.end());
  return area;
}

int32_t FitScale(int64_t width, int64_t height, int64_t availableWidth, int64_t availableHeight) {
  int64_t scale = 100;
  // Sizes come from files: keep the products inside 64 bits.
  auto limit = [&scale](int64_t size, int64_t available) {
    if (size <= 0) return;
    available = std::clamp<int64_t>(available, 0, INT32_MAX);
    // Room is clamped to 0..INT32_MAX so the product with 100 stays in 64 bits, and the ratio is
    // rounded to nearest. Example: width 10000 in 8640 gives (864000 + 5000) / 10000 = 86.
    scale = std::min(scale, (available * 100 + size / 2) / size);
  };
  limit(width, availableWidth);
  limit(height, availableHeight);
  // Zero room would give 0, which is raised to 1.
  return int32_t(std::max<int64_t>(scale, 1));
}

void FitToPage(TDocObject& object, int64_t availableWidth, int64_t availableHeight) {
  int32_t scale = FitScale(object.Width, object.Height, availableWidth, availableHeight);
  object.ScaleX = scale;
  object.ScaleY = scale;
}
