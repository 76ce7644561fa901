#include "Translations.h"

#include "app/common/UserLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <string>
#include <vector>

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

// Qt's own words that its catalogues of this Qt lack (the file dialog's
// type column, named by the icon provider): ours carry them, under Qt's
// context, so that the dialog speaks the user's language throughout.
[[maybe_unused]] constexpr const char *kQtWordsCarried[] = {
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Folder"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "Drive"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "File"),
    QT_TRANSLATE_NOOP("QAbstractFileIconProvider", "%1 File"),
};

} // namespace

QString LanguageFor(const QStringList &uiLanguages)
{
    std::vector<std::string> wanted;
    for (const QString &language : uiLanguages)
        wanted.push_back(language.toStdString());
    return QString::fromStdString(velmora::LanguageFor(wanted));
}

QString UserLanguage()
{
    // Read as velmora-cli reads it, so that the window and the command line
    // always speak the same language.
    return QString::fromStdString(velmora::LanguageFor(LanguagesOfEnvironment()));
}

void InstallCatalogue(QCoreApplication &application, const QString &language)
{
    // Built into the program. The sources hold the Japanese texts, so a
    // missing Japanese catalogue changes nothing the user reads.
    Install(application, QStringLiteral("velmora_") + language, QStringLiteral(":/i18n"));
}

bool InstallTranslations(QCoreApplication &application, const QString &language)
{
    InstallCatalogue(application, language);
    // Qt's own texts are English already.
    if (language == QLatin1String("en"))
        return true;
    return Install(application, QStringLiteral("qtbase_") + language,
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace velmora
