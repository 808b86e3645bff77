#pragma once
// What style services ask of automatic lists. The automatic lists answer
// unless another implementation is installed (tests).
#include <cstdint>

class TDoc;

class TListInfo {
 public:
  virtual ~TListInfo() = default;
  // 0 bulleted, 1 numbered, 2 multilevel; -1 when `list` names no list.
  virtual int Kind(uint32_t list) const = 0;
  // The first-line and left indents of a level (kUndefined where it sets none);
  // false when there is no such list.
  virtual bool LevelIndents(uint32_t list, int level, int32_t* first, int32_t* left) const = 0;
  // A style moves from one document to another: the list it names there (0 = none).
  virtual uint32_t CopyList(uint32_t list, TDoc* from, TDoc* to) = 0;
};

// The installed implementation (never null).
TListInfo* ListInfo();
void SetListInfo(TListInfo* info);
