#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

namespace {

bool Install(QCoreApplication &application, const QString &name, const QString &folder)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace

bool InstallJapaneseTranslations(QCoreApplication &application)
{
    // Built into the program; its texts are the sources' own, so a missing
    // catalogue changes nothing the user reads.
    Install(application, QStringLiteral("velmora_ja"), QStringLiteral(":/i18n"));
    return Install(application, QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace velmora
