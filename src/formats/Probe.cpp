// Package and compound-file probes for detection.
#include "formats/Detect.h"
#include "formats/FormatCodes.h"

int TFileProbe::PackageFormat() { return -1; }

bool TFileProbe::IsWordDocument() { return false; }
