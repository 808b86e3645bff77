#include "editing/Hyperlinks.h"

#include <algorithm>

#include "base/Utf8.h"
#include "editing/FieldOps.h"
#include "editing/History.h"
#include "model/Fields.h"
#include "model/Tags.h"

namespace {
// Splits a field code into tokens: spaces outside double quotes separate,
// a backslash escapes a quote or a backslash inside an argument.
std::vector<std::string> Tokens(std::string_view code, std::vector<bool>& quoted) {
  std::vector<std::string> out;
  quoted.clear();
  size_t i = 0;
  while (i < code.size()) {
    while (i < code.size() && code[i] == ' ') ++i;
    if (i >= code.size()) break;
    std::string tok;
    bool q = false, inQuote = false;
    while (i < code.size() && (inQuote || code[i] != ' ')) {
      char c = code[i];
      if (c == '\\' && i + 1 < code.size() && (code[i + 1] == '"' || code[i + 1] == '\\') && inQuote) {
        tok += code[i + 1];
        i += 2;
        continue;
      }
      if (c == '"') {
        inQuote = !inQuote;
        q = true;
        ++i;
        continue;
      }
      tok += c;
      ++i;
    }
    out.push_back(tok);
    quoted.push_back(q);
  }
  return out;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Characters between a hyperlink's markers in one paragraph.
struct TSpanOfField {
  uint32_t Field;
  int32_t Par, Start, End;
};

std::vector<TSpanOfField> HyperlinksIn(TDoc& doc, int32_t par) {
  std::vector<TSpanOfField> out, open;
  const TPar& p = *doc.Par(par);
  TStreamScanner s(p.Content);
  TStreamItem it;
  int32_t ch = 0;
  while (s.Next(it)) {
    if (!it.IsTag) {
      ch += int32_t(it.Length);
    } else if (IsCharTag(it.Kind)) {
      ++ch;
    } else if (it.Kind == tkRangeStart) {
      const TField* f = FieldOf(it.Value);
      if (f && f->Kind == rkField && f->FieldType == ftHyperlink) open.push_back({it.Value, par, ch, ch});
    } else if (it.Kind == tkRangeEnd) {
      auto o = std::find_if(open.begin(), open.end(), [&](const TSpanOfField& x) { return x.Field == it.Value; });
      if (o != open.end()) {
        o->End = ch;
        out.push_back(*o);
        open.erase(o);
      }
    }
  }
  return out;
}

std::string ShownText(TDoc& doc, const TSpanOfField& span) {
  const std::u16string& wide = doc.Par(span.Par)->WideText();
  return Utf16ToUtf8(std::u16string_view(wide).substr(size_t(span.Start), size_t(span.End - span.Start)));
}

std::string Address(const THyperlinkCode& code) {
  return code.Bookmark.empty() ? code.Target : code.Target + "#" + code.Bookmark;
}
}  // namespace

THyperlinkCode ParseHyperlink(std::string_view instruction) {
  std::vector<bool> quoted;
  std::vector<std::string> tokens = Tokens(instruction, quoted);
  THyperlinkCode code;
  bool targetSeen = false;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (!quoted[i] && (t == "\\l" || t == "\\L") && i + 1 < tokens.size()) {
      code.Bookmark = tokens[++i];
    } else if (!quoted[i] && (t == "\\o" || t == "\\O") && i + 1 < tokens.size()) {
      code.Tip = tokens[++i];
    } else if (!quoted[i] && !t.empty() && t[0] == '\\') {
      continue;  // other switches
    } else if (!targetSeen) {
      code.Target = t;
      targetSeen = true;
    }
  }
  return code;
}

std::string ComposeHyperlink(const THyperlinkCode& code) {
  std::string out = "HYPERLINK";
  if (!code.Target.empty()) out += " " + Quote(code.Target);
  if (!code.Bookmark.empty()) out += " \\l " + Quote(code.Bookmark);
  if (!code.Tip.empty()) out += " \\o " + Quote(code.Tip);
  return out;
}

std::vector<THyperlinkText> SelfNamedHyperlinksAt(TDoc& doc, const TPosition& at) {
  std::vector<THyperlinkText> out;
  if (at.Par < 0 || at.Par >= doc.ParCount() || doc.Ranges.empty()) return out;
  for (const TSpanOfField& span : HyperlinksIn(doc, at.Par)) {
    if (at.Char < span.Start || at.Char > span.End) continue;
    const TField* f = FieldOf(span.Field);
    if (f && Address(ParseHyperlink(f->Text)) == ShownText(doc, span)) out.push_back({span.Field});
  }
  return out;
}

void UpdateSelfNamedHyperlinks(TDoc& doc, const std::vector<THyperlinkText>& links) {
  for (const THyperlinkText& link : links) {
    TField* f = FieldOf(link.Field);
    if (!f) continue;
    TPosition s, e;
    if (!FindRange(doc, link.Field, s, e) || s.Par != e.Par) continue;
    std::string shown = ShownText(doc, {link.Field, s.Par, s.Char, e.Char});
    THyperlinkCode code = ParseHyperlink(f->Text);
    if (Address(code) == shown) continue;
    // The anchor stays the anchor.
    std::string target = shown;
    if (!code.Bookmark.empty()) {
      size_t hash = shown.rfind('#');
      if (hash != std::string::npos) target = shown.substr(0, hash);
    }
    auto op = std::make_unique<TChangeFieldPropsOperation>(doc, link.Field, 'A', target);
    op->Redo();
    AddSubOperation(doc, std::move(op));
  }
}

void RemoveHyperlinkSpanning(TDoc& doc, const TRange& range) {
  if (range.Start.Par != range.End.Par || range.Start.Par >= doc.ParCount() || doc.Ranges.empty()) return;
  for (const TSpanOfField& span : HyperlinksIn(doc, range.Start.Par)) {
    if (span.Start != range.Start.Char || span.End != range.End.Char) continue;
    auto op = std::make_unique<TInsDelFieldOperation>(doc, span.Field, TInsDelFieldOperation::mkBoth);
    op->Redo();
    AddSubOperation(doc, std::move(op));
    return;
  }
}
