#pragma once
// Qt's own German texts, so that standard buttons and dialogs speak German
// like the rest of the program.
class QTranslator;

namespace spacelens::gui {

// Loads them into the translator and installs it; false when the system has
// no German Qt translation.
bool installGermanQtTexts(QTranslator& translator);

} // namespace spacelens::gui
