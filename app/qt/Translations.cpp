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

void InstallCatalogue(QCoreApplication &application)
{
    // Built into the program; its texts are the sources' own, so a missing
    // catalogue changes nothing the user reads.
    Install(application, QStringLiteral("velmora_ja"), QStringLiteral(":/i18n"));
}

bool InstallJapaneseTranslations(QCoreApplication &application)
{
    InstallCatalogue(application);
    return Install(application, QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace velmora
