#pragma once
// Inserting files: pictures as pictures, anything else read as a document
// and inserted as its content.
#include <filesystem>
#include <vector>

#include "model/Document.h"

// Inserts a document file at the caret (replacing a selection) as one step
// named `operationKind`; false when nothing was inserted.
bool InsertDocumentFile(TDoc& doc, const std::filesystem::path& file, int operationKind);
// Each file in turn: a picture file (by its name) as a picture, others as
// documents. Symbolic links stand for their targets.
void InsertFiles(TDoc& doc, const std::vector<std::filesystem::path>& files, int operationKind);
