#pragma once
// The file-level side commands: file associations, batch conversion, saving
// as Zip, e-mail, the update check and copying the program to a drive.
class TMainForm;

void WireFileTools(TMainForm& main);
