#pragma once
// The laid-out pages of a document as the print job sees them: paper size,
// orientation and text area in twips, from each page's section.
#include <vector>

#include "printing/PrintJob.h"

class TDoc;

// Lays out the whole document first (print layout).
std::vector<TPrintPage> DocumentPrintPages(TDoc& doc);
