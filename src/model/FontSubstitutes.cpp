#include "model/FontSubstitutes.h"

#include <algorithm>
#include <numeric>

namespace {

// Only spaces are trimmed, so "Arial, Arimo" yields "Arimo", while tabs stay part of the name.
std::string Trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

// Metric twins first, then families of the same kind; a monospaced font only
// ever stands in for a monospaced one.
const std::vector<std::string>& BuiltInFontSubstitutes() {
  // A function-local static, built on first call and shared by every caller, including the
  // constructor when it is given no rows.
  static const std::vector<std::string> rows = {
      // Metric-compatible twins of the Windows and Office core fonts.
      "Arial,Liberation Sans,Arimo,Nimbus Sans,Nimbus Sans L,FreeSans,DejaVu Sans",
      "Helvetica,Liberation Sans,Arimo,Nimbus Sans,Nimbus Sans L,TeX Gyre Heros,FreeSans,DejaVu Sans",
      "Arial MT,Arial",
      "Helv,Helvetica",
      "Helvetica Neue,Helvetica",
      "Arial Narrow,Liberation Sans Narrow,Nimbus Sans Narrow,DejaVu Sans Condensed,Arial",
      "Times New Roman,Liberation Serif,Tinos,Nimbus Roman,Nimbus Roman No9 L,FreeSerif,DejaVu Serif",
      "Times,Liberation Serif,Tinos,Nimbus Roman,Nimbus Roman No9 L,TeX Gyre Termes,FreeSerif,DejaVu Serif",
      "Times Roman,Times",
      "Tms Rmn,Times New Roman",
      "MS Serif,Times New Roman",
      "New York,Times",
      "Courier New,Liberation Mono,Cousine,Nimbus Mono PS,Nimbus Mono L,FreeMono,DejaVu Sans Mono",
      "Courier,Liberation Mono,Cousine,Nimbus Mono PS,Nimbus Mono L,TeX Gyre Cursor,FreeMono,DejaVu Sans Mono",
      "Calibri,Carlito,Liberation Sans,DejaVu Sans",
      "Calibri Light,Carlito,Calibri",
      "Cambria,Caladea,Liberation Serif,DejaVu Serif",
      "Cambria Math,DejaVu Math TeX Gyre,Cambria",
      "Consolas,DejaVu Sans Mono,Liberation Mono",
      "Lucida Console,DejaVu Sans Mono,Liberation Mono",
      // Sans-serif families.
      "Aptos,Carlito,Calibri",
      "Candara,Carlito,Calibri",
      "Corbel,Carlito,Calibri",
      "Verdana,DejaVu Sans,Bitstream Vera Sans,Liberation Sans",
      "Geneva,Verdana",
      "MS Reference Sans Serif,Verdana",
      "Tahoma,DejaVu Sans,Liberation Sans",
      "MS Shell Dlg,Microsoft Sans Serif",
      "MS Shell Dlg 2,Tahoma",
      "Microsoft Sans Serif,Liberation Sans,DejaVu Sans",
      "MS Sans Serif,Microsoft Sans Serif",
      "Segoe UI,Noto Sans,Open Sans,DejaVu Sans,Liberation Sans",
      "Segoe UI Symbol,DejaVu Sans,Noto Sans Symbols,Segoe UI",
      "Trebuchet MS,DejaVu Sans,Liberation Sans",
      "Lucida Sans,DejaVu Sans,Liberation Sans",
      "Lucida Sans Unicode,Lucida Sans",
      "Lucida Grande,Lucida Sans",
      "Arial Unicode MS,DejaVu Sans,Noto Sans,Arial",
      "Arial Black,DejaVu Sans,Liberation Sans",
      "Impact,DejaVu Sans Condensed,Liberation Sans Narrow,Arial",
      "Franklin Gothic Medium,Liberation Sans,DejaVu Sans",
      "Century Gothic,URW Gothic,TeX Gyre Adventor,DejaVu Sans,Liberation Sans",
      "Futura,Century Gothic",
      "Gill Sans MT,Gillius ADF,DejaVu Sans,Liberation Sans",
      "Gill Sans,Gill Sans MT",
      "Optima,DejaVu Sans,Liberation Sans",
      "Bahnschrift,DejaVu Sans Condensed,Liberation Sans Narrow,Arial",
      "Comic Sans MS,Comic Neue,DejaVu Sans,Liberation Sans",
      // Serif families.
      "Georgia,Gelasio,DejaVu Serif,Liberation Serif",
      "Palatino Linotype,TeX Gyre Pagella,P052,URW Palladio L,DejaVu Serif,Liberation Serif",
      "Palatino,Palatino Linotype",
      "Book Antiqua,Palatino Linotype",
      "Garamond,EB Garamond,DejaVu Serif,Liberation Serif",
      "Bookman Old Style,TeX Gyre Bonum,URW Bookman,DejaVu Serif,Liberation Serif",
      "Century Schoolbook,TeX Gyre Schola,C059,DejaVu Serif,Liberation Serif",
      "Century,Century Schoolbook",
      "Constantia,Caladea,Cambria",
      "Baskerville Old Face,Liberation Serif,DejaVu Serif",
      "Baskerville,Baskerville Old Face",
      "Bodoni MT,Liberation Serif,DejaVu Serif",
      "Goudy Old Style,Liberation Serif,DejaVu Serif",
      "Perpetua,Liberation Serif,DejaVu Serif",
      "Sylfaen,DejaVu Serif,Liberation Serif",
      // Monospaced families.
      "Lucida Sans Typewriter,DejaVu Sans Mono,Liberation Mono",
      "Andale Mono,DejaVu Sans Mono,Liberation Mono",
      "Monaco,DejaVu Sans Mono,Liberation Mono",
      "Menlo,DejaVu Sans Mono,Liberation Mono",
      "Cascadia Code,DejaVu Sans Mono,Liberation Mono",
      "Cascadia Mono,Cascadia Code",
      // Symbol fonts.
      "Symbol,Standard Symbols PS,Standard Symbols L,OpenSymbol",
      "Wingdings,OpenSymbol,DejaVu Sans",
  };
  return rows;
}

TFontSubstitutes::TFontSubstitutes(const std::vector<std::string>& rows) {
  // Caller rows replace the built-in ones entirely rather than adding to them.
  const std::vector<std::string>& source = rows.empty() ? BuiltInFontSubstitutes() : rows;
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> alts;
  for (const std::string& row : source) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits on every comma, the last field ending at the row's end; empty fields are dropped, so
    // "Arial, ,Arimo," gives Arial and Arimo. An empty row makes one pass with an empty field and
    // gives no parts.
    while (start <= row.size()) {
      size_t comma = row.find(',', start);
      if (comma == std::string::npos) comma = row.size();
      std::string part = Trim(std::string_view(row).substr(start, comma - start));
      if (!part.empty()) parts.push_back(std::move(part));
      start = comma + 1;
    }
    // A row needs a name and at least one alternative; shorter rows are ignored.
    if (parts.size() < 2) continue;
    names.push_back(parts[0]);
    alts.emplace_back(parts.begin() + 1, parts.end());
  }
  // Sorting indices rather than the rows themselves keeps each name paired with its alternatives.
  std::vector<size_t> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps rows that compare equal in input order, which lets the loop below keep the
  // first of them: "Arial,X" followed by "ARIAL,Y" keeps X.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return CompareText(names[a], names[b]) < 0; });
  for (size_t i : order) {
    // A repeated name keeps its first row.
    if (!names_.empty() && CompareText(names_.back(), names[i]) == 0) continue;
    names_.push_back(names[i]);
    alternatives_.push_back(alts[i]);
  }
}

const std::vector<std::string>* TFontSubstitutes::Alternatives(std::string_view name) const {
  // Binary search uses the same CompareText order that sorted names_, so alternatives_ at the
  // found position is the list for that name.
  auto it = std::lower_bound(names_.begin(), names_.end(), name,
                             [](const std::string& a, std::string_view b) { return CompareText(a, b) < 0; });
  // lower_bound gives the first name not below `name`; only an equal one is a hit, otherwise the
  // name has no row and null is returned.
  if (it == names_.end() || CompareText(*it, name) != 0) return nullptr;
  return &alternatives_[size_t(it - names_.begin())];
}
