#pragma once
// Pictures and embedded objects as the RTF reader collects them, and their
// hand-over to the document's object model.
#include <cstdint>
#include <string>

#include "base/Memory.h"

class TDoc;

enum TRtfPictureKind : int { rpNone = 0, rpWmf, rpEmf, rpPng, rpJpeg };

struct TRtfPicture {
  int Kind = rpNone;
  int32_t MapMode = 8;
  int32_t PicW = 0, PicH = 0;        // metafile extent (hundredths of a millimetre)
  int32_t GoalW = 0, GoalH = 0;      // shown size in twips, 0 when not given
  int32_t ScaleX = 100, ScaleY = 100;
  bool LockAspect = true;
  TMemory Data;      // the picture bytes
  TMemory JpegData;  // {\*\jpegdata} beside a metafile
};

struct TRtfObject {
  int32_t LinkKind = 1;
  int32_t Width = 0, Height = 0;  // twips
  std::string ClassName, ObjectName;
  TMemory Data;
  uint32_t Presentation = 0;  // picture handle made from the object's result
};

// A picture object of `doc` made from what the file held (0 when the data
// cannot be used). The object belongs to the document.
uint32_t MakeRtfPicture(TDoc& doc, TRtfPicture& picture);
// An OLE object of `doc`; takes over the presentation picture (0 when dropped).
uint32_t MakeRtfObject(TDoc& doc, TRtfObject& object);
// The stand-in for a linked picture, which is never fetched.
uint32_t MakePlaceholderPicture(TDoc& doc, int32_t width, int32_t height);
// Forgets a picture made by MakeRtfPicture that the text did not take.
void DropRtfPicture(TDoc& doc, uint32_t handle);
