#pragma once
// The headless command line: korvelin --render-page N [--zoom Z] [--draft]
// [--marks] [--select P:C-P:C] FILE OUT.png
#include <cstdint>
#include <string>
#include <vector>

struct TRenderPageRequest {
  int32_t Page = 0;        // from 0
  int32_t Zoom = 100;      // clamped to 10 .. 500
  bool Draft = false;
  bool Marks = false;
  bool Select = false;
  int32_t SelectFrom[2] = {0, 0}, SelectTo[2] = {0, 0};  // paragraph, character
  int32_t ClientWidth = 0, ClientHeight = 0;  // --client: the window's text area of this size
  std::string File, Out;
};

// Reads the arguments; false with a message in `error` when they are wrong.
bool ParseRenderPage(const std::vector<std::string>& args, TRenderPageRequest& request, std::string& error);
// Draws the page into a PNG; the process exit status. Messages go to stderr.
int RunRenderPage(int argc, char** argv, const std::vector<std::string>& args);
