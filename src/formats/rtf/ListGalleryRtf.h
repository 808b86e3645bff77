#pragma once
// The List Gallery stored as RTF: a document with one paragraph per entry,
// so that the writer keeps every entry's list.

// Lets the List Gallery read and write its setting through the RTF reader
// and writer.
void InstallListGalleryCodec();
