#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace velmora {

// The language Velmora speaks to the user: the first of `uiLanguages` (most
// wanted first, as QLocale::uiLanguages() gives them: "ko-KR", "en", ...)
// that it has texts in, "ja", "ko" or "en"; English for any other.
QString LanguageFor(const QStringList &uiLanguages);

// The same for this user, from the usual settings (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), as velmora-cli reads them.
QString UserLanguage();

// Our own catalogue in `language`, for a program without Qt's dialogs.
void InstallCatalogue(QCoreApplication &application, const QString &language = UserLanguage());

// Our catalogue, and Qt's own texts (the dialogs' buttons and labels, the
// message box's OK) in the same language. False when Qt's translations are
// not installed; its texts then stay English.
bool InstallTranslations(QCoreApplication &application, const QString &language = UserLanguage());

} // namespace velmora
