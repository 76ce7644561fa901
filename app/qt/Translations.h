#pragma once

class QCoreApplication;

namespace velmora {

// The window's own catalogue, and Qt's texts (the dialogs' buttons and
// labels, the message box's OK) in Japanese like the rest of the window,
// whatever the user's locale: the window has no other language yet. False
// when Qt's translations are not installed; its texts then stay English.
bool InstallJapaneseTranslations(QCoreApplication &application);

// Our own catalogue alone, for a program without Qt's dialogs.
void InstallCatalogue(QCoreApplication &application);

} // namespace velmora
