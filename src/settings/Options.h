#pragma once
// TOptions: every persistent application option as a plain value, named after
// its settings key (a group prefix where two groups share a key name). One
// table (OptionTable) gives each key's group, kind, default and limits and
// drives loading, saving and the tests. A default-constructed TOptions is all
// zero; LoadOptions over the silent store fills in the defaults.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/Memory.h"
#include "settings/Encodings.h"
#include "settings/FileList.h"

class TSettingsStorage;

// Facts the defaults and limits depend on.
struct TOptionEnv {
  int32_t ScreenWidth = 1024, ScreenHeight = 768;
  int32_t WorkLeft = 0, WorkTop = 0, WorkRight = 1024, WorkBottom = 768;  // desktop work area
  std::string UserName;
  bool Metric = true;        // the user's locale measures in centimeters
  int32_t Today = 0;         // days since 30 December 1899
  int32_t PictureFormatCount = 8;
  int32_t Version = 0;       // written as "LastRunVer"
  bool Restored = false, Maximized = false;  // the window-state switches
  bool Portable = false;
  TFileNameCodec Codec;
  std::string TemplatesFolder;
  // Whether a path lies on removable media (a start folder there is not kept).
  std::function<bool(const std::string&)> OnRemovable;
};

// Days since 30 December 1899 for a time_t.
int32_t DaysSince1899(int64_t unixTime);

struct TColorSchemeEntry {
  std::string Name, Data;
  bool operator==(const TColorSchemeEntry&) const = default;
};

struct TDateTimeFormats {  // one "DateTime\n" group
  std::string DefDateFmt, DefTimeFmt;
  int32_t LastDateFmt = -1;
  std::vector<std::string> Overrides;
  int32_t Lang = 0;
  bool operator==(const TDateTimeFormats&) const = default;
};

struct TNamedData {  // an entry of "WritingData" or "EbookMeta"
  std::string Name;
  std::vector<uint8_t> Data;
  bool operator==(const TNamedData&) const = default;
};

// The document formats a new document can have, by their "DefDocFmt" names.
inline constexpr const char* kDocFormatNames[5] = {"RTF", "DOC", "DOCX", "COD", "TXT"};

struct TOptions {
  // Internal
  int32_t LastRunVer = 0, RunCount = 0;
  int32_t StyleListViewKind = 0, StyleManViewKind = 0, SectMan_PropCategories = 0, OpenDocDlgFilter = 0,
          OpenPictDlgFilter = 0, SavePictDlgFilter = 0;
  std::string InitDir;
  bool AdviseAtStartUp = false;
  int32_t SavePict_Index = 0, SavePict_Digits = 0;
  std::string SavePict_Template;
  int32_t SavePict_Web_Index = 0;
  std::string InsSymbol_Font;
  int32_t InsSymbol_Symbol = 0;
  bool InsSymbol_Hex = false, InsHLink_RelPaths = false;
  int32_t BkmkSort = 0, LastFntScaleFactor = 0;
  std::string PasteSpec_Fmt;
  bool ApplyTemplatePreview = false;
  std::string LastUsedDocTemplate, ImportStyles_LastUsedFile;
  int32_t HiliteCol = 0, FontCol = 0, LastChkForUpd = 0;
  bool ChkForUpdts = false;
  int32_t hlpwnd_x1 = 0, hlpwnd_y1 = 0, hlpwnd_x2 = 0, hlpwnd_y2 = 0;
  bool hlpwnd_max = false;
  int32_t OpenDlgPreview = 0, TemplateDlgPreview = 0;
  int32_t OpenDlgSize = 0;  // width * 65536 + height, one key per screen size
  std::string LastFavSubfolder, SaveSelAs_DefDocFmt;
  int32_t DefBulList = 0, DefNumList = 0, DefOutlList = 0;
  bool LstGal_Modified = false;
  int32_t ApplyListDestination = 0;
  std::string LastBulPic;
  bool FmtPal_ShowDesc = false, StlPal_ShowDesc = false;
  bool NoteKind = false;  // the note kind minus 1: false footnotes, true endnotes
  std::string Ftn_CustomMarkFont;
  int32_t Ftn_CustMarkSymb = 0, Ftn_CustomMarkLang = 0;
  std::vector<uint8_t> OptMsgs;  // one byte per optional message, at least 49
  int32_t FloatTlbrPos1 = 0;      // top * 65536 + left
  bool SideBySide_SyncScroll = false, SideBySide_Orientation = false;
  int32_t SideBySide_Zoom = 0, SideBySide_ZoomKind = 0, NavObjType = 0;
  int32_t OpenDlg_ViewMode = 0, OpenDlgWithPreview_ViewMode = 0, OpenPicDlg_ViewMode = 0;
  // Internal\TOC
  bool TOC_PageNum = false, TOC_RightAlign = false;
  int32_t TOC_TabLeader = 0, TOC_Levels = 0;
  bool TOC_ShowTitle = false;
  std::string TOC_Title, TOC_Template;
  // Internal\Envelopes
  std::string Env_LastAddrBook, Env_LastAddr;
  std::vector<std::string> Env_CSVNames;
  std::string Env_CSVTemplate;
  bool Env_OmitRetAddr = false;
  std::string Env_RetAddr;
  int32_t Env_Width = 0, Env_Height = 0, Env_DA_Left = 0, Env_DA_Top = 0, Env_RA_Left = 0, Env_RA_Top = 0,
          Env_FeedMethod = 0;
  bool Env_FeedFace = false;
  std::string Env_AddrFont;
  // Internal\MainWnd
  int32_t MainWnd_State = 0, MainWnd_x = 0, MainWnd_y = 0, MainWnd_cx = 0, MainWnd_cy = 0;
  // Internal\FindReplace
  int32_t FR_x = 0, FR_y = 0, FR_Size = 0, FR_FindTextFlags = 0;
  std::vector<std::string> FR_Find, FR_Replace;  // "Find_A"... most recent first
  // Internal\Menus
  bool ShowHotKeys = false;
  TMemory MainMenu;
  // Toolbars\General Settings, Toolbars\STANDARD, FORMATTING, EXTENDED
  bool Tb_Available = false, Tb_LargeButtons = false, Tb_DropDownMenus = false, Tb_ComboBoxHints = false,
       Tb_ShowHotKeys = false, Tb_DblCtrl = false;
  bool Tb_Visible0 = false, Tb_Visible1 = false, Tb_Visible2 = false;
  std::string Tb_Commands0, Tb_Commands1, Tb_Commands2, Tb_AltCommands0, Tb_AltCommands1, Tb_AltCommands2;
  // NewDocParams
  bool NewDoc_Maximize = false;
  int32_t NewDoc_ViewMode = 0;
  // Preview
  int32_t Preview_ZoomFactor = 0, Preview_ZoomKind = 0;
  bool Preview_Ruler = false, Preview_VerRuler = false;
  int32_t Preview_ScrollBars = 0;
  bool Preview_StatusBar = false;
  int32_t Preview_MouseMode = 0;
  // Values at the root
  std::vector<std::string> FontHistory, FavSymbols;
  std::string FormatPalette, ListGallery, SymbolHotKeys;
  std::string ComplexCmdHotKeys0, ComplexCmdHotKeys1, ComplexCmdHotKeys2, ComplexCmdHotKeys3;
  TMemory HotKeyOverridesEx;
  uint16_t WritingDataSize = 0;  // bytes of each "WritingData" record
  std::vector<TNamedData> WritingData, EbookMeta;
  // General
  bool NewDocAtStartUp = false, AlwaysShowTemplWnd = false, NewDocsContNum = false;
  int32_t NewDoc_Index = 0;
  bool FullPaths = false;
  int32_t DocsToKeep = 0, Measurements = 0;
  bool FavFonts = false;
  std::vector<int32_t> FontSizes;  // half-points, sorted
  bool UpdFlds = false;
  std::string UsrName;
  // DefDocTemplates
  std::string DefDocFmt;
  std::string Template_RTF, Template_DOC, Template_DOCX, Template_COD, Template_TXT;
  // File histories
  TFileList RecentDocs{TFileList::Files}, OpenDoc_Files{TFileList::Folders}, SaveDocAs_Files{TFileList::Folders},
      InsertDoc_Files{TFileList::Files}, InsertPicture_Folders{TFileList::Folders},
      InsertPicture_Files{TFileList::Files};
  // View
  bool PicPlchld = false;
  int32_t SpecSymbTypesEx = 0, FldShading = 0;
  bool DocBar = false;
  int32_t DocBarAlign = 0, DocBarWidth = 0;
  bool FlatDocBar = false, DocBarFileExts = false;
  int32_t DocBarRows = 0;
  std::string SBarPanels;
  bool ControlBoard = false;
  int32_t ControlBoardWidth = 0, ControlBoardTab = 0, DocMap_Lvls = 0, DocMap_FntSize = 0, LstMan_ShowLists = 0,
          FS_GUI = 0;
  bool ClippyBank = false, Draft_WrapToWnd = false, HideWhiteSpace = false, SpecSymbols = false,
       MarginBorders = false, Ruler = false, VerRuler = false;
  int32_t ScrollBars = 0;
  bool StatusBar = false;
  // Edit
  bool ReplaceSel = false, DragDrop = false, GroupUndo = false, UndoAfterSave = false, FindWordAtCursor = false,
       SelWholeWords = false, WiseCutPaste = false, DiscrVerScroll = false, FmtWithoutSel = false,
       TreatURLsAsWords = false, ClickType = false, ClippyBankCollectsPlainText = false;
  int32_t HLinkULine = 0, HLinkColor = 0;
  bool TabLstLvl = false, ClprdHstr = false, PowerType = false, PowerType_AutoDisabled = false,
       PowerType_DontCollectEncDoc = false;
  int32_t PowerType_SuggAddedLength = 0;
  bool CtrlClkToFollowHLink = false;
  // LoadSave
  bool SuperCmpctSave = false, GetFileNameFromDoc = false, OfferDocProp = false, SaveCaretPos = false,
       CreateBackup = false;
  std::string BackupFolder;
  int32_t Backup_MaxFiles = 0;
  bool Backup_SepFolders = false;
  int32_t Backup_MinDiff = 0, Backup_MaxAmount = 0;
  bool ReloadDocs = false;
  std::string DocsToReload, ReloadDoc_ToActivate;
  int32_t AutoSave = 0;
  bool UseDocFolder = false;
  std::string DocFolder;
  int32_t ReuseEncPass = 0;
  bool OpenHLinksInPlace = false, DnldImgsFromWeb = false;
  std::string SaveCopyAs_DestFolder;
  int32_t EbookMargins = 0;
  bool EbookFntEmbed = false;
  std::string EbookFntEmbedEx, Ebook_LastSavedDoc;
  bool BatConv_InclSubFldrs = false;
  std::string BatConv_DestFmt;
  // Print
  bool Collate = false, TwoSided = false;
  std::string PrnDuplexInfoEx;
  int32_t BookletSize = 0;  // 2147483647: all pages in one booklet
  bool CutGrid = false;
  // PageNum
  int32_t PageNumPos = 0, PageNumAlign = 0;
  bool FirstPage = false;  // "1stPage"
  // ColorScheme
  std::string Colors;
  bool SmrtClrs = false;
  std::vector<uint32_t> ColPal;  // the automatic color first
  int32_t MoreCols = 0;
  uint32_t ColDlg_CustCols[16] = {};
  std::vector<TColorSchemeEntry> UsrSchemes;
  // Spellcheck
  int32_t Flags2 = 0;
  // Autocorrect
  bool AC_AsYouType = false, AC_IniCaps = false, AC_CapSent = false, AC_CapsLock = false, AC_RmvSpcs = false,
       AC_ReplTxt = false, AC_SuperscriptOrdinals = false, AC_ScriptFract = false, AC_FmtURL = false;
  std::vector<std::string> AC_FileExts;
  bool AC_AutoLists = false, AC_SplChkrAdds = false;
  // SaveAsWeb
  std::string Web_KWrds, Web_Author;
  bool Web_SepFldr = false;
  int32_t Web_BkClr = 0;
  std::string Web_BkImg;
  bool Web_RestartImgNum = false;
  int32_t Web_DefImgFmt = 0;
  // ClipLib
  bool Clip_Thumbnails = false;
  std::string Clip_RecentClip;
  bool Clip_Preview = false;
  std::string Clip_AddTextClip_RecentFolder, Clip_AddGraphicClip_RecentFolder;
  bool Clip_ReplaceAsYouType = false;
  // DateTime
  int32_t LastUsedDateTimeCaseFormat = 0;
  bool UpdDtTm = false;
  std::vector<TDateTimeFormats> DateTimeFormats;  // "DateTime\0"...
  // OverusedWords
  int32_t OW_x = 0, OW_y = 0, OW_MinDistance = 0;
  bool OW_ReportInflected = false, OW_ReportHomophones = false, OW_AlphaSort = false,
       OW_BringUnwantedToTop = false, OW_GroupInflected = false, OW_ReportNumerals = false,
       OW_ReportPhrases = false;
  int32_t OW_SentSize = 0;
  TMemory OW_LangCustomData;
};

enum class TOptionKind : uint8_t {
  Bool, Int, Text,
  File,      // a file or folder name with the "%"/"%%" prefixes
  List,      // items joined by "||"
  Wide,      // UTF-16 in hexadecimal
  Long,      // a long value (its own group, "Count" and pieces)
  LongList,  // a list in a long value
  Binary,    // bytes as hexadecimal in a long value
  FileList,  // a TFileList group
  Custom,    // read and written by its own code
};

struct TOptionIO;

struct TOptionDef {
  const char* Group;  // below the root; "" is the root itself
  const char* Key;
  TOptionKind Kind;
  // The value in TOptions (one of these, by kind).
  bool TOptions::*BoolField = nullptr;
  int32_t TOptions::*IntField = nullptr;
  std::string TOptions::*TextField = nullptr;
  std::vector<std::string> TOptions::*ListField = nullptr;
  TMemory TOptions::*BinaryField = nullptr;
  TFileList TOptions::*FileListField = nullptr;
  int32_t Def = 0, Min = INT32_MIN, Max = INT32_MAX;
  const char* DefText = "";
  // Limits and defaults that depend on the screen or the user.
  int32_t (*DefFn)(const TOptionEnv&) = nullptr;
  int32_t (*MinFn)(const TOptionEnv&) = nullptr;
  int32_t (*MaxFn)(const TOptionEnv&) = nullptr;
  std::string (*DefTextFn)(const TOptionEnv&) = nullptr;
  std::string (*KeyFn)(const TOptionEnv&) = nullptr;  // a key name that depends on the screen
  const char* SubPath = nullptr;                       // long values kept below a sub-path of the root
  void (*Load)(TOptionIO&) = nullptr;                  // Custom
  void (*Save)(TOptionIO&) = nullptr;
  bool LeavesGroup = false;                            // Custom code that opens other groups

  int32_t Default(const TOptionEnv& env) const { return DefFn ? DefFn(env) : Def; }
  int32_t Minimum(const TOptionEnv& env) const { return MinFn ? MinFn(env) : Min; }
  int32_t Maximum(const TOptionEnv& env) const { return MaxFn ? MaxFn(env) : Max; }
  std::string DefaultText(const TOptionEnv& env) const { return DefTextFn ? DefTextFn(env) : DefText; }
  std::string KeyName(const TOptionEnv& env) const { return KeyFn ? KeyFn(env) : Key; }
};

struct TOptionIO {
  TSettingsStorage& Storage;
  TOptions& Options;
  const TOptionEnv& Env;
};

// Every key, group by group in load order.
std::span<const TOptionDef> OptionTable();

// Reads every option (missing values give defaults, stored ones are clamped)
// and applies the special rules of the loader.
void LoadOptions(TSettingsStorage& storage, TOptions& options, const TOptionEnv& env);
// Writes every option in one pass (the caller commits the storage).
void SaveOptions(TSettingsStorage& storage, const TOptions& options, const TOptionEnv& env);
// The defaults: what loading from the silent store gives.
TOptions DefaultOptions(const TOptionEnv& env);

// The framings of "WritingData" and "EbookMeta"; truncated data ends the list.
std::vector<TNamedData> ParseWritingData(std::span<const uint8_t> data, uint16_t& recordSize);
std::vector<TNamedData> ParseEbookMeta(std::span<const uint8_t> data);
TMemory WriteWritingData(const std::vector<TNamedData>& list, uint16_t recordSize);
TMemory WriteEbookMeta(const std::vector<TNamedData>& list);
