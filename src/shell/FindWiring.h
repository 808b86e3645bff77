#pragma once
// The commands of find and replace, the calculator and the word count.
class TMainForm;

void WireFindCommands(TMainForm& main);
