#pragma once
// File | Print... and File | Export to PDF... on the active document.
class QWidget;
class TDoc;

// The whole print job: dialog, page list, margin check, passes, progress.
void PrintDocument(QWidget* window, TDoc& doc);
// Asks for a file name and exports every page as PDF.
void ExportPdfWithDialog(QWidget* window, TDoc& doc);
// Registers both commands (280 and 285) with the command manager.
void WirePrintCommands(QWidget* window);
