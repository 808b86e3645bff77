#pragma once
// Making the program the user's default application for document types,
// through xdg-mime (per user, nothing system-wide).
#include <string>
#include <vector>

#include "shell/Associations.h"

// The desktop file that opens each MIME type of `type` now ("" when none);
// the first type's answer stands for the type.
std::string CurrentDefaultApplication(const TAssociationType& type);

// Writes a per-user desktop entry for this program when no installed one is
// found, then makes it the default for `types`. Throws TError with the tool's message.
void AssociateFiles(const std::vector<const TAssociationType*>& types);
