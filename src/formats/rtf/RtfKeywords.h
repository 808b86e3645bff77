/*
 * Fixes the numbering shared by the RTF reader and writer: each known control word has a keyword
 * number equal to its position in the word table. The declared functions convert in both
 * directions and flag destination words. Callers turn a parsed word into a number with RtfKeyword,
 * switch on the enum, and turn numbers back into text with RtfKeywordName.
 */
#pragma once
// The control words the RTF reader knows and the writer writes, in sorted
// order: a word's position is its keyword number.
#include <cstddef>
#include <cstdint>

// Enumerator order must match the word table in RtfKeywords.cpp one for one. Adding a word means
// inserting it in both places at the same position, keeping words with a shared two-letter prefix
// together in ascending order.
enum TRtfKeyword : int {
  // Returned for any unknown word. Being negative, it fails the range checks in RtfKeywordName and
  // IsRtfDestination, which then give an empty string and false.
  kwNone = -1,
  // The first real keyword is 0, so each enumerator can index the per-keyword arrays directly, and
  // each one-letter or two-letter enumerator is what the direct lookup tables hold.
  kwAenddoc, kwAendnotes, kwAftncn, kwAftnnalc, kwAftnnar, kwAftnnauc, kwAftnnchi, kwAftnnrlc, kwAftnnruc,
  kwAftnrestart, kwAftnrstcont, kwAftnsep, kwAftnsepc, kwAftnstart, kwAlt, kwAnnotation, kwAtnauthor,
  kwAtnicn, kwAtnid, kwAtnref, kwAtntime, kwAtrfend, kwAtrfstart, kwAuthor, kwAutosavedorigfmt,
  kwAutosavedorigname, kwB, kwBkmkend, kwBkmkstart, kwBlue, kwBrdrcf, kwBrdrdash, kwBrdrdashd,
  kwBrdrdashdd, kwBrdrdashdotstr, kwBrdrdashsm, kwBrdrdb, kwBrdrdot, kwBrdremboss, kwBrdrengrave,
  kwBrdrhair, kwBrdrinset, kwBrdrnone, kwBrdroutset, kwBrdrs, kwBrdrth, kwBrdrthtnlg, kwBrdrthtnmg,
  kwBrdrthtnsg, kwBrdrtnthlg, kwBrdrtnthmg, kwBrdrtnthsg, kwBrdrtnthtnlg, kwBrdrtnthtnmg, kwBrdrtnthtnsg,
  kwBrdrtriple, kwBrdrw, kwBrdrwavy, kwBrdrwavydb, kwBullet, kwBuptim, kwCaps, kwCell, kwCellx, kwCf,
  kwCharscalex, kwChftn, kwChftnsep, kwChftnsepc, kwClbrdrb, kwClbrdrl, kwClbrdrr, kwClbrdrt, kwClcbpat,
  kwClippybank, kwClpadb, kwClpadfb, kwClpadfl, kwClpadfr, kwClpadft, kwClpadl, kwClpadr, kwClpadt,
  kwClvertalb, kwClvertalc, kwClvertalt, kwClvmgf, kwClvmrg, kwColno, kwColortbl, kwCols, kwColsr, kwColsx,
  kwColumn, kwColw, kwComment, kwCompany, kwCpg, kwCreatim, kwCs, kwCtrl, kwDatafield, kwDeflang,
  kwDeflangcoding, kwDeftab, kwDeleted, kwDn, kwDo, kwDoccomm, kwDptxbxtext, kwDs, kwDskcharnr, kwDskparnr,
  kwDy, kwEmbo, kwEmdash, kwEmfblip, kwEndash, kwEndnhere, kwExpnd, kwExpndtw, kwF, kwFacingp, kwFalt,
  kwFcharset, kwFdecor, kwFet, kwFi, kwField, kwFile, kwFiletbl, kwFldinst, kwFldrslt, kwFmodern, kwFn,
  kwFnetwork, kwFnil, kwFontemb, kwFontfile, kwFonttbl, kwFooter, kwFooterf, kwFooterl, kwFooterr,
  kwFootery, kwFootnote, kwFprq, kwFroman, kwFs, kwFscript, kwFswiss, kwFtnalt, kwFtnbj, kwFtncn,
  kwFtnnalc, kwFtnnar, kwFtnnauc, kwFtnnchi, kwFtnnrlc, kwFtnnruc, kwFtnrestart, kwFtnrstcont, kwFtnrstpg,
  kwFtnsep, kwFtnsepc, kwFtnstart, kwFtntj, kwGenerator, kwGreen, kwHeader, kwHeaderf, kwHeaderl,
  kwHeaderr, kwHeadery, kwHighlight, kwHr, kwHtmautsp, kwHyphauto, kwHyphcaps, kwHyphconsec, kwHyphhotz,
  kwHyphpar, kwI, kwIlvl, kwImpr, kwInfo, kwIntbl, kwJclisttab, kwJpegblip, kwJpegdata, kwKeep, kwKeepn,
  kwKeepnoff, kwKeepoff, kwKerning, kwKeycode, kwKeywords, kwLandscape, kwLang, kwLdblquote, kwLevelfollow,
  kwLeveljc, kwLevellegal, kwLevelnfc, kwLevelnorestart, kwLevelnumbers, kwLevelpicture, kwLevelstartat,
  kwLeveltext, kwLfolevel, kwLi, kwLine, kwLinebetcol, kwList, kwListhybrid, kwListid, kwListlevel,
  kwListoverride, kwListoverridecount, kwListoverridestartat, kwListoverridetable, kwListpicture,
  kwListsimple, kwListtable, kwListtext, kwLndscpsxn, kwLquote, kwLs, kwMac, kwMargb, kwMargbsxn, kwMargl,
  kwMarglsxn, kwMargmirror, kwMargr, kwMargrsxn, kwMargt, kwMargtsxn, kwMin, kwMo, kwNextfile, kwNofpages,
  kwNonshppict, kwNosupersub, kwNowidctlpar, kwObjalias, kwObjautlink, kwObjclass, kwObjdata, kwObject,
  kwObjemb, kwObjh, kwObjhtml, kwObjlink, kwObjname, kwObjocx, kwObjsect, kwObjtime, kwObjw, kwOperator,
  kwOutl, kwOutlinelevel, kwPage, kwPagebb, kwPagebboff, kwPaperh, kwPaperw, kwPar, kwPard, kwPc, kwPca, kwPghsxn,
  kwPgncont, kwPgndec, kwPgnlcltr, kwPgnlcrm, kwPgnrestart, kwPgnstarts, kwPgnucltr, kwPgnucrm, kwPgwsxn,
  kwPich, kwPichgoal, kwPicprop, kwPicscalex, kwPicscaley, kwPict, kwPicw, kwPicwgoal, kwPlain, kwPn,
  kwPnf, kwPngblip, kwPnhang, kwPnindent, kwPnlvl, kwPnlvlblt, kwPnprev, kwPnseclvl, kwPnstart, kwPntext,
  kwPntxta, kwPntxtb, kwPrintim, kwPrivate1, kwQc, kwQj, kwQl, kwQr, kwRdblquote, kwRed, kwResult,
  kwRevtbl, kwRevtim, kwRi, kwRow, kwRquote, kwRxe, kwS, kwSa, kwSaauto, kwSaftnnalc, kwSaftnnar,
  kwSaftnnauc, kwSaftnnchi, kwSaftnnrlc, kwSaftnnruc, kwSaftnrestart, kwSaftnrstcont, kwSaftnstart, kwSb,
  kwSbasedon, kwSbauto, kwSbkcol, kwSbkeven, kwSbknone, kwSbkodd, kwSbkpage, kwScaps, kwSec, kwSect,
  kwSectd, kwSectfullsaved, kwSftnbj, kwSftnnalc, kwSftnnar, kwSftnnauc, kwSftnnchi, kwSftnnrlc,
  kwSftnnruc, kwSftnrestart, kwSftnrstcont, kwSftnrstpg, kwSftnstart, kwSftntj, kwShad, kwShift, kwShp, kwShpinst, kwShppict, kwShprslt, kwShptxt,
  kwSl, kwSlmult, kwSn, kwSnext, kwSp, kwStloverrides, kwStrike, kwStriked, kwStylesheet, kwSub, kwSubject,
  kwSuper, kwSv, kwTab, kwTb, kwTc, kwTemplate, kwTitle, kwTitlepg, kwTldot, kwTlhyph, kwTlul, kwTqc,
  kwTqdec, kwTqr, kwTrbrdrb, kwTrbrdrh, kwTrbrdrl, kwTrbrdrr, kwTrbrdrt, kwTrbrdrv, kwTrcbpat, kwTrgaph,
  kwTrhdr, kwTrkeep, kwTrleft, kwTrowd, kwTrpaddb, kwTrpaddfb, kwTrpaddfl, kwTrpaddfr, kwTrpaddft,
  kwTrpaddl, kwTrpaddr, kwTrpaddt, kwTrqc, kwTrql, kwTrqr, kwTrrh, kwTrspdb, kwTrspdfb, kwTrspdfl,
  kwTrspdfr, kwTrspdft, kwTrspdl, kwTrspdr, kwTrspdt, kwTx, kwTxe, kwU, kwUc, kwUd, kwUl, kwUlc, kwUld,
  kwUldash, kwUldashd, kwUldashdd, kwUldb, kwUlhwave, kwUlldash, kwUlnone, kwUlth, kwUlthd, kwUlthdash,
  kwUlthdashd, kwUlthdashdd, kwUlthldash, kwUluldbwave, kwUlw, kwUlwave, kwUp, kwUpr, kwUseltbaln,
  kwVersion, kwViewscale, kwViewzk, kwWidctlpar, kwWidowctrl, kwWmetafile, kwXe, kwYr,
  // Not a keyword: it counts the enumerators before it and sizes the word table and the
  // per-keyword arrays. Its value, 454, is well within the int16_t range the lookup index stores
  // numbers in.
  kRtfKeywordCount
};
// Pins the count, so adding or removing an enumerator without updating this number fails to
// compile. The word table takes its size from the same count, so it must gain or lose a word at
// the same time.
static_assert(kRtfKeywordCount == 454);

// The keyword number of a lower-case word, or kwNone.
int RtfKeyword(const char* word, size_t length);
// The word of a keyword number.
const char* RtfKeywordName(int keyword);
// True for words whose group is handled as a whole (destinations).
bool IsRtfDestination(int keyword);
