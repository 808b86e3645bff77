#pragma once
// The DOCX writer's state: the parts being built as XML trees, their
// relationships, and what the document's text refers to.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Memory.h"
#include "formats/DocOptions.h"
#include "formats/xml/XmlTree.h"
#include "model/Document.h"
#include "model/Sections.h"
#include "model/Styles.h"

class TField;
class TDocObject;

namespace docx {

struct TWrittenPart {
  std::string Member;
  TXMLDoc Tree;
  TXMLDoc Rels;  // its relationships (made on first use)
  std::unordered_map<std::string, std::string> ByTarget;  // target -> id
};

// Where a range object's markers lie: paragraph indexes of its start and end.
struct TRangeSpan {
  int32_t First = -1, Last = -1;
};

// The paragraph being written: its element, the run being filled, and the
// text collected for the run's current "t" element.
struct TParOut {
  TXML* Par = nullptr;
  TXML* Run = nullptr;
  TCharFormat RunFormat;       // the formatting of Run
  TCharFormat Base;            // what the paragraph's runs are compared with
  std::u16string Text;         // not yet in a "t"
  int NoteRef = 0;             // inside a note reference: 1 automatic mark, 2 its own mark
  TField* PendingNote = nullptr;  // a reference written with the format of its mark
  bool NoteText = false;       // writing a note's text
  bool Endnote = false;
};

class TDocxWriter {
 public:
  TDocxWriter(TDoc& doc, const TDocSavingOptions& options);
  ~TDocxWriter();
  // The package, or false when it could not be made.
  bool Write(TMemory& out);

 private:
  // Package.
  TWrittenPart& NewPart(const std::string& member, std::string_view root, std::string_view contentType);
  std::string Relate(TWrittenPart& from, std::string_view type, const std::string& target, bool external = false);
  void AddDefault(std::string_view extension, std::string_view contentType);
  void DocumentNamespaces(TXML& root);

  // Parts.
  void Settings();
  void Properties();
  void StyleIds();
  void Styles();
  void Numbering();
  void CollectLists();
  void Body();

  // Formatting.
  TCharFormat RunBase(int32_t style) const;
  static TCharFormat NoteStyleBase(const TCharFormat& base);
  TParFormat ExpectedPar(const TParFormat& f) const;
  void ParProps(TXML& pPr, const TParFormat& f, const TParFormat& base, bool inStyle);
  void RunProps(TXML& parent, const TCharFormat& f, const TCharFormat& base, const char* charStyle = nullptr);
  void Tabs(TXML& pPr, int32_t table, int32_t baseTable);
  void SectionProps(TXML& sectPr, const TSection& s);
  void NoteProps(TXML& parent, const char* name, const TNoteSettings& n, bool footnote);

  // Text.
  void Paragraphs(TXML& parent, int32_t first, int32_t last, int32_t fromChar, int32_t toChar, bool notes);
  void Paragraph(TXML& parent, TPar& p, int32_t from, int32_t to, bool notes);
  TXML& RunFor(TParOut& o, const TCharFormat& f);
  void FlushText(TParOut& o);
  void EndRun(TParOut& o);
  void RangeStart(TParOut& o, uint32_t handle, const TCharFormat& f);
  void RangeEnd(TParOut& o, uint32_t handle, const TCharFormat& f);
  void Note(TParOut& o, TField& ref, const TCharFormat& f);
  void HeadersFooters(TXML& sectPr, const TSection& s);
  void Picture(TParOut& o, uint32_t handle, uint8_t kind, const TCharFormat& f);
  // The media member of an object's image, relative to the document's folder ("" when it has none).
  std::string Media(TDocObject& object);

  TDoc& doc_;
  const TDocSavingOptions& options_;
  TXMLDoc contentTypes_;
  TXMLDoc packageRels_;
  std::vector<std::unique_ptr<TWrittenPart>> parts_;
  TWrittenPart* document_ = nullptr;
  TWrittenPart* current_ = nullptr;  // the part whose text is being written
  TWrittenPart* footnotes_ = nullptr;
  TWrittenPart* endnotes_ = nullptr;
  std::vector<std::pair<std::string, TMemory>> files_;  // media members and their bytes
  std::unordered_map<uint32_t, std::string> media_;       // object -> media member
  int relCounter_ = 0;
  int imageCounter_ = 0;
  int headerCounter_ = 0, footerCounter_ = 0;
  int noteCounter_ = 2;
  uint32_t drawingId_ = 0;
  bool writingEndnote_ = false;
  std::vector<uint32_t> openFields_;  // fields begun in the text being written

  std::vector<std::string> styleIds_;
  std::string footnoteStyle_, endnoteStyle_;
  std::vector<uint32_t> lists_;                     // lists in use; number = position + 1
  std::unordered_map<uint32_t, int32_t> listNumbers_;
  std::unordered_map<uint32_t, int32_t> rangeIds_;  // range object -> its number
  std::unordered_map<uint32_t, TRangeSpan> spans_;
  std::unordered_map<uint32_t, std::string> headerParts_;  // range object -> member written
};

}  // namespace docx
