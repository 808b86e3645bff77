#pragma once
// Documents saved into a ZIP archive, and documents handed to the user's mail
// program as attachments.
#include <filesystem>
#include <string>
#include <vector>

class TDoc;
class TDocDispatcher;

// The file name a document takes inside an archive or as an attachment: its
// own name, with the extension of the format it is written in.
std::string AttachmentName(const TDoc& doc);
// The format a copy of the document is written in (its own when it has a writer, else RTF).
int AttachmentFormat(const TDoc& doc);

// Saves a copy of each document into a new archive `zip`, atomically: on any
// failure the archive is not written (an existing one stays) and TError says why.
void SaveDocsIntoZip(const std::vector<TDoc*>& docs, const std::filesystem::path& zip);

// Commands 202 and 225: asks for the archive's name, then saves into it.
void SaveAsZip(TDocDispatcher& dispatcher, bool all);
// Commands 300, 305, 320, 325: copies in a private temporary folder (zipped
// when asked), attached to a new message through xdg-email.
void SendByEmail(TDocDispatcher& dispatcher, bool all, bool zipped);
// The same for `docs`; the files attached. Throws TError when no mail program answers.
std::vector<std::string> SendDocsByEmail(const std::vector<TDoc*>& docs, bool zipped);
