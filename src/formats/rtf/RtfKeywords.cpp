/*
 * Maps RTF control words to keyword numbers and back, and marks which keywords are destinations.
 * The word table and the destination list are read once into a static index. RtfKeyword answers
 * lookups through that index. RtfKeywordName reads the word table directly, and IsRtfDestination
 * reads the index's flag array. Each function treats a keyword number as a position in the word
 * table.
 */
#include "formats/rtf/RtfKeywords.h"

#include <cstring>

namespace {
// Word k is the spelling of keyword number k in TRtfKeyword, so entries must keep the enum's
// order. Within each two-letter prefix, the words of three or more letters must sit next to each
// other in ascending byte order. TIndex records one contiguous range per prefix, and RtfKeyword
// binary-searches that range.
const char* const kWords[kRtfKeywordCount] = {
    "aenddoc", "aendnotes", "aftncn", "aftnnalc", "aftnnar", "aftnnauc", "aftnnchi", "aftnnrlc",
    "aftnnruc", "aftnrestart", "aftnrstcont", "aftnsep", "aftnsepc", "aftnstart", "alt", "annotation",
    "atnauthor", "atnicn", "atnid", "atnref", "atntime", "atrfend", "atrfstart", "author",
    "autosavedorigfmt", "autosavedorigname", "b", "bkmkend", "bkmkstart", "blue", "brdrcf", "brdrdash",
    "brdrdashd", "brdrdashdd", "brdrdashdotstr", "brdrdashsm", "brdrdb", "brdrdot", "brdremboss",
    "brdrengrave", "brdrhair", "brdrinset", "brdrnone", "brdroutset", "brdrs", "brdrth", "brdrthtnlg",
    "brdrthtnmg", "brdrthtnsg", "brdrtnthlg", "brdrtnthmg", "brdrtnthsg", "brdrtnthtnlg", "brdrtnthtnmg",
    "brdrtnthtnsg", "brdrtriple", "brdrw", "brdrwavy", "brdrwavydb", "bullet", "buptim", "caps", "cell",
    "cellx", "cf", "charscalex", "chftn", "chftnsep", "chftnsepc", "clbrdrb", "clbrdrl", "clbrdrr",
    "clbrdrt", "clcbpat", "clippybank", "clpadb", "clpadfb", "clpadfl", "clpadfr", "clpadft", "clpadl",
    "clpadr", "clpadt", "clvertalb", "clvertalc", "clvertalt", "clvmgf", "clvmrg", "colno", "colortbl",
    "cols", "colsr", "colsx", "column", "colw", "comment", "company", "cpg", "creatim", "cs", "ctrl",
    "datafield", "deflang", "deflangcoding", "deftab", "deleted", "dn", "do", "doccomm", "dptxbxtext",
    "ds", "dskcharnr", "dskparnr", "dy", "embo", "emdash", "emfblip", "endash", "endnhere", "expnd",
    "expndtw", "f", "facingp", "falt", "fcharset", "fdecor", "fet", "fi", "field", "file", "filetbl",
    "fldinst", "fldrslt", "fmodern", "fn", "fnetwork", "fnil", "fontemb", "fontfile", "fonttbl", "footer",
    "footerf", "footerl", "footerr", "footery", "footnote", "fprq", "froman", "fs", "fscript", "fswiss",
    "ftnalt", "ftnbj", "ftncn", "ftnnalc", "ftnnar", "ftnnauc", "ftnnchi", "ftnnrlc", "ftnnruc",
    "ftnrestart", "ftnrstcont", "ftnrstpg", "ftnsep", "ftnsepc", "ftnstart", "ftntj", "generator", "green",
    "header", "headerf", "headerl", "headerr", "headery", "highlight", "hr", "htmautsp", "hyphauto",
    "hyphcaps", "hyphconsec", "hyphhotz", "hyphpar", "i", "ilvl", "impr", "info", "intbl", "jclisttab",
    "jpegblip", "jpegdata", "keep", "keepn", "keepnoff", "keepoff", "kerning", "keycode", "keywords",
    "landscape", "lang", "ldblquote", "levelfollow", "leveljc", "levellegal", "levelnfc", "levelnorestart",
    "levelnumbers", "levelpicture", "levelstartat", "leveltext", "lfolevel", "li", "line", "linebetcol",
    "list", "listhybrid", "listid", "listlevel", "listoverride", "listoverridecount",
    "listoverridestartat", "listoverridetable", "listpicture", "listsimple", "listtable", "listtext",
    "lndscpsxn", "lquote", "ls", "mac", "margb", "margbsxn", "margl", "marglsxn", "margmirror", "margr",
    "margrsxn", "margt", "margtsxn", "min", "mo", "nextfile", "nofpages", "nonshppict", "nosupersub",
    "nowidctlpar", "objalias", "objautlink", "objclass", "objdata", "object", "objemb", "objh", "objhtml",
    "objlink", "objname", "objocx", "objsect", "objtime", "objw", "operator", "outl", "outlinelevel",
    "page", "pagebb", "pagebboff", "paperh", "paperw", "par", "pard", "pc", "pca", "pghsxn", "pgncont", "pgndec",
    "pgnlcltr", "pgnlcrm", "pgnrestart", "pgnstarts", "pgnucltr", "pgnucrm", "pgwsxn", "pich", "pichgoal",
    "picprop", "picscalex", "picscaley", "pict", "picw", "picwgoal", "plain", "pn", "pnf", "pngblip",
    "pnhang", "pnindent", "pnlvl", "pnlvlblt", "pnprev", "pnseclvl", "pnstart", "pntext", "pntxta",
    "pntxtb", "printim", "private1", "qc", "qj", "ql", "qr", "rdblquote", "red", "result", "revtbl",
    "revtim", "ri", "row", "rquote", "rxe", "s", "sa", "saauto", "saftnnalc", "saftnnar", "saftnnauc",
    "saftnnchi", "saftnnrlc", "saftnnruc", "saftnrestart", "saftnrstcont", "saftnstart", "sb", "sbasedon",
    "sbauto", "sbkcol", "sbkeven", "sbknone", "sbkodd", "sbkpage", "scaps", "sec", "sect", "sectd",
    "sectfullsaved", "sftnbj", "sftnnalc", "sftnnar", "sftnnauc", "sftnnchi", "sftnnrlc", "sftnnruc",
    "sftnrestart", "sftnrstcont", "sftnrstpg", "sftnstart", "sftntj", "shad", "shift", "shp", "shpinst", "shppict", "shprslt", "shptxt", "sl",
    "slmult", "sn", "snext", "sp", "stloverrides", "strike", "striked", "stylesheet", "sub", "subject",
    "super", "sv", "tab", "tb", "tc", "template", "title", "titlepg", "tldot", "tlhyph", "tlul", "tqc",
    "tqdec", "tqr", "trbrdrb", "trbrdrh", "trbrdrl", "trbrdrr", "trbrdrt", "trbrdrv", "trcbpat", "trgaph",
    "trhdr", "trkeep", "trleft", "trowd", "trpaddb", "trpaddfb", "trpaddfl", "trpaddfr", "trpaddft",
    "trpaddl", "trpaddr", "trpaddt", "trqc", "trql", "trqr", "trrh", "trspdb", "trspdfb", "trspdfl",
    "trspdfr", "trspdft", "trspdl", "trspdr", "trspdt", "tx", "txe", "u", "uc", "ud", "ul", "ulc", "uld",
    "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulnone", "ulth", "ulthd", "ulthdash",
    "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave", "up", "upr", "useltbaln",
    "version", "viewscale", "viewzk", "widctlpar", "widowctrl", "wmetafile", "xe", "yr",
};

// Keywords flagged in TIndex::Destination; any keyword not listed here gives false from
// IsRtfDestination. The order of entries does not matter, since each one only sets a flag.
const int kDestinations[] = {
    kwAftncn, kwAftnsep, kwAftnsepc, kwAnnotation, kwAtnauthor, kwAtnicn, kwAtnid, kwAtnref, kwAtntime,
    kwAtrfend, kwAtrfstart, kwAuthor, kwAutosavedorigfmt, kwAutosavedorigname, kwBkmkend, kwBkmkstart,
    kwBuptim, kwColortbl, kwComment, kwCompany, kwCreatim, kwDatafield, kwDo, kwDoccomm, kwDptxbxtext,
    kwFalt, kwField, kwFile, kwFiletbl, kwFldinst, kwFldrslt, kwFnetwork, kwFontemb, kwFontfile, kwFonttbl,
    kwFooter, kwFooterf, kwFooterl, kwFooterr, kwFootnote, kwFtncn, kwFtnsep, kwFtnsepc, kwGenerator,
    kwHeader, kwHeaderf, kwHeaderl, kwHeaderr, kwInfo, kwJpegdata, kwKeywords, kwLevelnumbers, kwLeveltext,
    kwLfolevel, kwList, kwListlevel, kwListoverride, kwListoverridetable, kwListpicture, kwListtable,
    kwListtext, kwNextfile, kwNonshppict, kwObjalias, kwObjclass, kwObjdata, kwObject, kwObjname,
    kwObjsect, kwObjtime, kwOperator, kwPicprop, kwPict, kwPn, kwPnseclvl, kwPntext, kwPntxta, kwPntxtb,
    kwPrintim, kwPrivate1, kwResult, kwRevtbl, kwRevtim, kwRxe, kwShp, kwShpinst, kwShppict, kwShprslt, kwShptxt, kwStylesheet, kwSubject, kwTc,
    kwTemplate, kwTitle, kwTxe, kwUd, kwUpr, kwXe,
};

// One- and two-letter words by direct index; longer words by binary search
// among the words that share their first two letters.
struct TIndex {
  // Keyword of each one-letter word, indexed by its letter; for example One['b' - 'a'] is kwB.
  // Letters with no one-letter word keep kwNone.
  int16_t One[26];
  // Keyword of each two-letter word, indexed by prefix number first*26+second; for example "cf"
  // gives 2*26+5 = 57.
  int16_t Two[26 * 26];
  // When a prefix has no word of three or more letters, First stays 0 and Last stays -1, so the
  // search loop in RtfKeyword does not run.
  int16_t First[26 * 26], Last[26 * 26];  // range of longer words per prefix
  // Read only for words of three or more letters, so subtracting 2 in RtfKeyword never goes below
  // zero.
  uint8_t Length[kRtfKeywordCount];
  bool Destination[kRtfKeywordCount];

  // Walks the table once in keyword order, so the first longer word seen for a prefix sets First
  // and each later one moves Last.
  TIndex() {
    for (auto& v : One) v = kwNone;
    for (auto& v : Two) v = kwNone;
    for (auto& v : First) v = 0;
    for (auto& v : Last) v = -1;
    for (int k = 0; k < kRtfKeywordCount; ++k) {
      const char* w = kWords[k];
      size_t n = std::strlen(w);
      Length[k] = uint8_t(n);
      Destination[k] = false;
      if (n == 1) {
        One[w[0] - 'a'] = int16_t(k);
        continue;
      }
      // Same prefix numbering as RtfKeyword uses for lookups, so both sides agree on slots.
      int prefix = (w[0] - 'a') * 26 + (w[1] - 'a');
      if (n == 2) {
        Two[prefix] = int16_t(k);
        continue;
      }
      // A negative Last means no longer word with this prefix has been seen yet.
      if (Last[prefix] < 0) First[prefix] = int16_t(k);
      Last[prefix] = int16_t(k);
    }
    // Must run after the loop, because the loop clears every flag.
    for (int k : kDestinations) Destination[k] = true;
  }
};

// Built once during static initialization; all lookups share it read-only.
const TIndex g_index;
inline const TIndex& Index() { return g_index; }

// Guards the first two characters before they become table offsets; later characters are only
// compared, never used as indexes.
inline bool Lower(char c) { return c >= 'a' && c <= 'z'; }
}  // namespace

// word need not be null-terminated; exactly length characters are read.
int RtfKeyword(const char* word, size_t length) {
  const TIndex& x = Index();
  // An empty word, or one starting with anything other than a-z (such as an upper-case letter or a
  // digit), has no keyword.
  if (length == 0 || !Lower(word[0])) return kwNone;
  if (length == 1) return x.One[word[0] - 'a'];
  if (!Lower(word[1])) return kwNone;
  int prefix = (word[0] - 'a') * 26 + (word[1] - 'a');
  // Two-letter words come straight from the direct table; a prefix with no such word gives kwNone.
  if (length == 2) return x.Two[prefix];
  // Binary search over the prefix's range, comparing only what follows the two shared letters. For
  // "par" the range is page, pagebb, pagebboff, paperh, paperw, par, pard. Mid lands on paperh,
  // and 'r' > 'p' moves lo past it; then mid lands on par, which matches.
  int lo = x.First[prefix], hi = x.Last[prefix];
  const char* rest = word + 2;
  size_t restLength = length - 2;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const char* w = kWords[mid] + 2;
    size_t wl = size_t(x.Length[mid]) - 2;
    // Compare only the shared length first, so memcmp never reads past either string.
    size_t n = restLength < wl ? restLength : wl;
    int c = std::memcmp(rest, w, n);
    // When one tail is a prefix of the other, the shorter word sorts first, matching the table
    // order. For example, "r" against "rd" gives -1 and the search moves left.
    if (c == 0) c = restLength < wl ? -1 : restLength > wl ? 1 : 0;
    if (c == 0) return mid;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return kwNone;
}

const char* RtfKeywordName(int keyword) {
  // Numbers out of range, including kwNone, give an empty string instead of indexing outside the
  // table.
  return keyword >= 0 && keyword < kRtfKeywordCount ? kWords[keyword] : "";
}

bool IsRtfDestination(int keyword) {
  // The range check comes before indexing, so kwNone and other invalid numbers give false.
  return keyword >= 0 && keyword < kRtfKeywordCount && Index().Destination[keyword];
}
