#include "formats/rtf/RtfObjects.h"

// The document has no object model yet: pictures and objects are dropped.
uint32_t MakeRtfPicture(TDoc&, TRtfPicture&) { return 0; }
uint32_t MakeRtfObject(TDoc&, TRtfObject&) { return 0; }
uint32_t MakePlaceholderPicture(TDoc&, int32_t, int32_t) { return 0; }
void DropRtfPicture(TDoc&, uint32_t) {}
