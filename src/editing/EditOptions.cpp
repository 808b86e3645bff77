/*
 * Supplies the editing options used process-wide: the struct's own defaults plus two lists filled
 * here, lower-case file extensions and Internet address endings. EditOptions hands out one shared
 * object by reference, so a change made through it is seen by every later caller.
 */
#include "editing/EditOptions.h"

namespace {
TEditOptions MakeDefaults() {
  TEditOptions o;
  o.FileExts = {"ani", "arj", "asp", "avi", "bak", "bat", "bmp", "cab", "cfg", "cgi", "chm", "cod", "com",
                "css", "cur", "dat", "dll", "doc", "docx", "dot", "drv", "emf", "exe", "gif", "hlp", "htm",
                "html", "ico", "inf", "ini", "jpeg", "jpg", "js", "lnk", "log", "midi", "mp3", "mpeg", "mpg",
                "ocx", "pcx", "pdf", "php", "pif", "pl", "png", "rar", "rtf", "shtml", "tga", "tif", "tiff",
                "tmp", "ttf", "txt", "wav", "wmf", "wmv", "wri", "xls", "xml", "zip"};
  o.AddressEndings = {"com", "org", "net", "edu", "gov", "mil", "int", "info", "biz", "name", "pro",
                      "aero", "coop", "museum", "mobi", "asia", "tel", "travel", "jobs", "eu", "uk", "de",
                      "fr", "es", "it", "nl", "be", "ch", "at", "se", "no", "dk", "fi", "pl", "cz", "ru",
                      "jp", "cn", "au", "ca", "us", "io", "me", "tv", "cc"};
  return o;
}
}  // namespace

TEditOptions& EditOptions() {
  // Initialised on the first call only, so MakeDefaults runs once.
  static TEditOptions options = MakeDefaults();
  return options;
}
