#pragma once
// Texts shown while a long operation runs and when it ends, by the window's
// run pages and, where they apply, by the CLI.
#include <cstdint>
#include <string>

namespace spacelens {

inline constexpr const char* CancelledText = "Abgebrochen.";

// The caption before the folder being walked, and before the file being read.
inline constexpr const char* SearchingCaption = "Durchsuche:";
inline constexpr const char* AnalysingCaption = "Analysiere:";
// The caption before the count of ticked files, once a run has ended.
inline constexpr const char* SelectedCaption = "Ausgewählt:";
// The button that stops a file action on the results.
inline constexpr const char* CancelCaption = "Abbrechen";
// The hint under finished results.
inline constexpr const char* ResultsMenuHint =
    "Zur Anzeige des Popup-Menüs klicken Sie die Dateiliste bitte mit der rechten Maustaste an.";

// The headlines of the searches' stages.
inline constexpr const char* FoldersScanningText = "Ordner werden gescannt...";
inline constexpr const char* DuplicatesSearchingText = "Duplikate werden gesucht...";
inline constexpr const char* DuplicatesIdentifyingText = "Duplikate werden identifiziert...";
inline constexpr const char* DriveScanningText = "Datenträger wird gescannt...";

// " (P%)", written after the name of the file being read.
std::string PercentText(int percent);

// "1 Datei", "N Dateien".
std::string FileCountText(int64_t count);

} // namespace spacelens
