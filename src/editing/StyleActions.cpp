#include "editing/StyleActions.h"

#include "base/Errors.h"

namespace {
[[noreturn]] void Missing(const char* action) {
  throw TNotAvailable(std::string("The \"") + action +
                      "\" action needs the style services, which are not available yet - TDoc.PerformOperation");
}
}  // namespace

bool StyleServicesAvailable() { return false; }

void ApplyStyleAction(TDoc&, int32_t) { Missing("apply style"); }
void ChangeStyleSheetAction(TDoc&, TStyleList*, const TFormatStyleListInfo*, int32_t) {
  Missing("format document style list");
}
void UpdateStyleAction(TDoc&, int32_t) { Missing("update style"); }
void ResetToStyleAction(TDoc&, bool paragraphFormat) { Missing(paragraphFormat ? "format paragraph" : "font format"); }
void ApplyStyleToParagraphs(TDoc&, int32_t, int32_t, int32_t) { Missing("apply style"); }
