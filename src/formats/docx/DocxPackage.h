#pragma once
// A word-processing package being read: its members in memory, the parts
// named by "[Content_Types].xml", and the relationships of each part. Every
// member name that comes from the package goes through the package-path
// rules, so nothing outside the package is ever named.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Memory.h"
#include "formats/xml/XmlTree.h"
#include "formats/zip/UnpackedZip.h"

namespace docx {

struct TRelationship {
  std::string Target;  // the raw target, as the file gives it
  std::string Member;  // the member it names inside the package ("" when none)
  bool External = false;
};

// The relationships of one part, by id.
class TRelationships {
 public:
  TRelationships() = default;
  TRelationships(const TXMLDoc& rels, std::string_view part);
  const TRelationship* Find(std::u16string_view id) const;

 private:
  std::unordered_map<std::u16string, TRelationship> byId_;
};

class TDocxPackage {
 public:
  explicit TDocxPackage(TMemory archive);

  // True when the archive lists "[Content_Types].xml".
  bool Valid() const { return valid_; }
  // The member of the part whose content type is "application/vnd.openxmlformats-officedocument."
  // followed by `suffix` ("" when none).
  std::string Part(std::string_view suffix) const;
  // The same with the package content types ("application/vnd.openxmlformats-package." + suffix).
  std::string PackagePart(std::string_view suffix) const;

  // Parses a member; an empty tree when it is missing. Damaged data throws TDataError.
  TXMLDoc ReadXml(std::string_view member) const;
  // The member's bytes; false when it is missing.
  bool ReadBytes(std::string_view member, TMemory& out) const;
  bool Contains(std::string_view member) const { return zip_.Contains(member); }
  // The relationships of a part (read on first use and kept).
  const TRelationships& Relationships(const std::string& part);

 private:
  std::string Find(std::string_view prefix, std::string_view suffix) const;

  TUnpackedZip zip_;
  bool valid_ = false;
  std::vector<std::pair<std::string, std::string>> overrides_;  // content type, member
  std::vector<std::pair<std::string, std::string>> defaults_;   // content type, extension
  std::unordered_map<std::string, TRelationships> rels_;
};

// The prefix ("w:", "ns0:") that a part binds to the main namespace, from
// its root element; "w:" when the root declares none.
std::string MainPrefix(const TXML& root);

}  // namespace docx
