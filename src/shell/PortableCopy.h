#pragma once
// Copying the program and its data into a folder in portable layout: the
// program, its data beside it and an empty "Korvelin.ini" that keeps the
// settings there. Planning is pure; only the file lists read the disk.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TCopyStep {
  std::filesystem::path From, To;
  uintmax_t Size = 0;
};

// "" when `target` may receive the copy; else why not (inside the program's
// folder or its data: the copy would copy itself, or overwrite the running program).
std::string CheckPortableTarget(const std::filesystem::path& target, const std::filesystem::path& programFolder,
                                const std::filesystem::path& sharedData);

// The files to copy: the program file and the data the program reads
// (Hyphenation.dat, Proofing/, Spellcheck/), regular files only.
std::vector<TCopyStep> PortableCopyPlan(const std::filesystem::path& programFile,
                                        const std::filesystem::path& sharedData,
                                        const std::filesystem::path& target);

// Copies one step through a temporary name in the target folder, so a failed
// copy leaves no half file under the real name. Throws TError.
void CopyStep(const TCopyStep& step);
