#pragma once
// The text-engine managers of the application (fonts, colors, kerning,
// styles, tabs), created in that order at start-up and destroyed at exit.
class QObject;

// Creates the managers and installs them; `owner` parents the housekeeping timer.
void CreateTextEngine(QObject* owner);
void DestroyTextEngine();
