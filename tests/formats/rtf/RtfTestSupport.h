#pragma once
// Reading RTF text into a document and writing a document back to RTF text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/Driver.h"

std::unique_ptr<TDoc> ReadRtfText(std::string_view rtf);
std::string WriteRtfText(TDoc& doc, bool supercompact = false);
// The notations of the paragraphs of one story.
std::vector<std::string> StoryNotations(TDoc& doc, int story);
