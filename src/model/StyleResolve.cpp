/*
 * Resolves a style's effective character and paragraph formats. It starts from the defaults, or
 * from all-undefined for a delta, and lays each style of the base chain over them from the root
 * down. It then sets the fields that come from the style itself. Indents go through ApplyIndents,
 * so a hanging first line keeps its visible edge. List indents come from the installed TListInfo,
 * or from the automatic lists when none is installed.
 */
#include "model/StyleResolve.h"

#include <algorithm>

#include "model/AutoLists.h"
#include "model/ListInfo.h"
#include "model/Styles.h"

namespace {
TListInfo* g_listInfo = nullptr;
}

// The automatic lists answer unless something else was installed.
TListInfo* ListInfo() { return g_listInfo ? g_listInfo : &AutoListInfo(); }
void SetListInfo(TListInfo* info) { g_listInfo = info; }

// Example with first -360 and left 1080, so the edge is 720. Only left 720 gives LeftIndent 1080.
// Only first -200 gives left 920, and first 200 gives left 720.
void ApplyIndents(TParFormat& target, int32_t first, int32_t left) {
  bool haveFirst = first != kUndefined, haveLeft = left != kUndefined;
  if (haveFirst && haveLeft) {
    target.FirstIndent = first;
    target.LeftIndent = left;
  } else if (haveLeft) {
    int32_t cur = target.FirstIndent;
    target.LeftIndent = cur != kUndefined && cur < 0 ? left - cur : left;
  } else if (haveFirst) {
    int32_t curLeft = target.LeftIndent, curFirst = target.FirstIndent;
    target.FirstIndent = first;
    if (curLeft != kUndefined) {
      int32_t edge = curLeft + (curFirst != kUndefined && curFirst < 0 ? curFirst : 0);
      target.LeftIndent = first < 0 ? edge - first : edge;
    }
  }
}

TResolvedStyle ResolveStyle(const TStyleList& list, int32_t index, unsigned options) {
  if (!list.Valid(index)) index = 0;
  TResolvedStyle r;
  bool delta = options & roDelta;
  r.Char = delta ? TCharFormat::Undefined() : DefaultCharFormat();
  r.Par = delta ? TParFormat::Undefined() : DefaultParFormat();
  const TStyle* style = list.Style(index);
  if (!style) return r;
  // The chain is root first, so a derived style's deltas override those of its bases.
  for (int32_t k : list.BaseChain(index)) {
    const TStyle& s = *list.Style(k);
    r.Char.Apply(s.CharDelta);
    for (int a = paLineSpacing; a < kParAttrCount; ++a)
      if (s.ParDelta[a] != kUndefined) r.Par[a] = s.ParDelta[a];
    // Indents are applied as a pair after the per-attribute copy, so the hanging-edge rule sees
    // the chain's indents so far.
    ApplyIndents(r.Par, s.ParDelta.FirstIndent, s.ParDelta.LeftIndent);
  }
  r.Par.Style = index;
  int32_t level = style->OutlineLevel;
  // A level outside 0..9 counts as 9 (body text).
  r.Par.OutlineLevel = level >= 0 && level <= 9 ? level : 9;
  r.Par.AutoList = int32_t(style->AutoList);
  r.Par.ListLevel = style->AutoList ? std::clamp(style->ListLevel, 0, 8) : 0;
  if (!(options & roLanguage)) r.Char.Language = kUndefined;
  // The list's indents replace the chain's outright, each one only when the list defines it.
  if ((options & roListIndents) && style->AutoList) {
    int32_t first = kUndefined, left = kUndefined;
    if (ListInfo()->LevelIndents(style->AutoList, r.Par.ListLevel, &first, &left)) {
      if (first != kUndefined) r.Par.FirstIndent = first;
      if (left != kUndefined) r.Par.LeftIndent = left;
    }
  }
  return r;
}
