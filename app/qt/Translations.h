#pragma once

class QCoreApplication;

namespace velmora {

// Qt's own texts (the dialogs' buttons and labels, the message box's OK) in
// Japanese, like the rest of the window, whatever the user's locale: the
// window has no other language. False when Qt's translations are not
// installed; the texts then stay English.
bool InstallJapaneseTranslations(QCoreApplication &application);

} // namespace velmora
