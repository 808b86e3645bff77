#pragma once
// Hands the loaded application options to the layers below the shell, which
// keep their own option records so they need not know the settings store.
struct TOptions;

void ApplyOptions(const TOptions& options);
