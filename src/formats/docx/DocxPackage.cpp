/*
 * Opens a package's zip and reads "[Content_Types].xml" into two tables: Override entries name a
 * member's content type directly, and Default entries give a type to every member with a given
 * extension. Part and PackagePart look up the member of a content type through both tables,
 * Override entries first. Relationships parses a part's relationship member on first request and
 * keeps the result per part, resolving each internal target against the part's own path.
 * MainPrefix finds the prefix that a root element binds to the main namespace, in either its
 * transitional or its strict form.
 */
#include "formats/docx/DocxPackage.h"

#include "base/TextCompare.h"
#include "base/Utf8.h"
#include "formats/docx/DocxNames.h"
#include "formats/zip/PackagePath.h"

namespace docx {

TRelationships::TRelationships(const TXMLDoc& rels, std::string_view part) {
  for (const TXML& r : rels.Root().Children()) {
    if (r.LocalName() != "Relationship") continue;
    auto id = r.Attr("Id");
    // An entry without an Id is skipped, and when an id repeats, the first entry keeps it.
    if (!id || byId_.count(std::u16string(*id))) continue;
    TRelationship rel;
    rel.Target = r.AttrText("Target");
    rel.External = r.AttrText("TargetMode") == "External";
    // External targets keep Member empty, and so does an internal target that does not resolve to
    // a package member.
    if (!rel.External)
      if (auto member = ResolvePackageTarget(part, rel.Target)) rel.Member = *member;
    byId_.emplace(std::u16string(*id), std::move(rel));
  }
}

const TRelationship* TRelationships::Find(std::u16string_view id) const {
  auto it = byId_.find(std::u16string(id));
  return it == byId_.end() ? nullptr : &it->second;
}

// Without "[Content_Types].xml", valid_ stays false and both tables stay empty, so every Part
// lookup returns "".
TDocxPackage::TDocxPackage(TMemory archive) : zip_(std::move(archive)) {
  TMemory types;
  if (!zip_.Read("[Content_Types].xml", types)) return;
  valid_ = true;
  TXMLDoc doc = TXMLDoc::Parse(std::move(types));
  for (const TXML& o : doc.Root().Children()) {
    if (o.LocalName() == "Default") defaults_.emplace_back(o.AttrText("ContentType"), o.AttrText("Extension"));
    if (o.LocalName() != "Override") continue;
    // Part names are absolute within the package ("/word/document.xml").
    auto member = ResolvePackageTarget("", o.AttrText("PartName"));
    // An Override whose part name does not resolve is dropped.
    if (member) overrides_.emplace_back(o.AttrText("ContentType"), *member);
  }
}

// The type must be exactly prefix + suffix: with suffix "theme+xml", only
// "application/vnd.openxmlformats-officedocument.theme+xml" matches, and no longer type does.
std::string TDocxPackage::Find(std::string_view prefix, std::string_view suffix) const {
  auto matches = [&](const std::string& type) {
    return type.size() == prefix.size() + suffix.size() && type.starts_with(prefix) && type.ends_with(suffix);
  };
  for (const auto& [type, member] : overrides_)
    if (matches(type)) return member;
  // A part may take its type from its extension instead.
  for (const auto& [type, extension] : defaults_) {
    if (!matches(type) || extension.empty()) continue;
    for (const TZipMember& m : zip_.Members()) {
      std::string_view name = m.Name;
      // The name needs a dot right before the extension and at least one character before the dot.
      // For extension "xml" and "word/a.xml" (size 10), the dot is at 10 - 3 - 1 = 6. A bare
      // ".xml" is rejected.
      if (name.size() <= extension.size() + 1 || name[name.size() - extension.size() - 1] != '.' ||
          !SameText(name.substr(name.size() - extension.size()), extension))
        continue;
      // A member named by an Override takes that type and not the Default's, so it cannot match by
      // extension. The content-types member itself is excluded too.
      bool overridden = name == "[Content_Types].xml";
      for (const auto& o : overrides_) overridden |= SameText(o.second, name);
      if (!overridden) return m.Name;
    }
  }
  // An empty name, which ReadXml and ReadBytes treat as a missing member.
  return {};
}

std::string TDocxPackage::Part(std::string_view suffix) const { return Find(kOfficeType, suffix); }
std::string TDocxPackage::PackagePart(std::string_view suffix) const { return Find(kPackageType, suffix); }

TXMLDoc TDocxPackage::ReadXml(std::string_view member) const {
  TMemory data;
  if (member.empty() || !zip_.Read(member, data)) return TXMLDoc();
  return TXMLDoc::Parse(std::move(data));
}

bool TDocxPackage::ReadBytes(std::string_view member, TMemory& out) const {
  return !member.empty() && zip_.Read(member, out);
}

// A part without a relationship member gets an empty table, which is cached like any other. The
// returned reference stays valid as the map grows, because unordered_map does not move its
// elements on rehash.
const TRelationships& TDocxPackage::Relationships(const std::string& part) {
  auto it = rels_.find(part);
  if (it != rels_.end()) return it->second;
  TXMLDoc doc = ReadXml(RelationshipsMember(part));
  return rels_.emplace(part, TRelationships(doc, part)).first->second;
}

// Only prefixed declarations on the root count; substr(6) drops "xmlns:", so "xmlns:ns0" gives
// "ns0:".
std::string MainPrefix(const TXML& root) {
  for (const TXMLAttribute& a : root.Attributes()) {
    if (!a.Name.starts_with("xmlns:")) continue;
    if (a.Value == Utf8ToUtf16(kMainNamespace) || a.Value == Utf8ToUtf16(kStrictMainNamespace))
      return std::string(a.Name.substr(6)) + ":";
  }
  return "w:";
}

}  // namespace docx
