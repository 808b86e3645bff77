#pragma once
// A section of the main text: page setup, columns, headers and footers.
#include "base/Handles.h"

class TSection : public THandleObject {
 public:
  TSection() = default;
};
