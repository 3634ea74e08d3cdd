/*
 * Chooses and switches the program's language. The English translator lives in one function-local
 * static, and whether it is set is the only language state: UseLanguage installs or removes it,
 * LanguageInUse reads it, and InstructionsFileFor builds file names from it.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

namespace {

std::unique_ptr<QTranslator>& English()
{
    // The translator is held here so it stays alive while it is installed; QCoreApplication keeps
    // only a pointer to it.
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

}  // namespace

TLanguage ChooseLanguage(const QStringList& uiLanguages, const QString& setting)
{
    if (setting == QLatin1String("ru"))
        return TLanguage::Russian;
    if (setting == QLatin1String("en"))
        return TLanguage::English;
    for (const QString& tag : uiLanguages) {
        // Cuts the tag at the first '-' and then at the first '_', then lowercases it: "en-GB"
        // gives "en" and "ru_RU" gives "ru".
        const QString language = tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
        if (language == QLatin1String("ru"))
            return TLanguage::Russian;
        if (language == QLatin1String("en"))
            return TLanguage::English;
    }
    return TLanguage::Russian;
}

bool UseLanguage(TLanguage language)
{
    std::unique_ptr<QTranslator>& english = English();
    // The program already speaks the requested language: English is wanted and the translator is
    // present, or Russian is wanted and there is none.
    if ((language == TLanguage::English) == bool(english))
        return true;
    if (language == TLanguage::Russian) {
        QCoreApplication::removeTranslator(english.get());
        english.reset();
        return true;
    }
    auto translator = std::make_unique<QTranslator>();
    // On a failed load the unique_ptr frees the new translator, and any state set up earlier stays
    // as it was.
    if (!translator->load(QStringLiteral(":/i18n/ladoton_en.qm")))
        return false;
    QCoreApplication::installTranslator(translator.get());
    english = std::move(translator);
    return true;
}

TLanguage LanguageInUse() { return English() ? TLanguage::English : TLanguage::Russian; }

QString InstructionsFileFor(const QString& russianFile)
{
    if (LanguageInUse() == TLanguage::Russian || !russianFile.endsWith(QLatin1String(".txt")))
        return russianFile;
    // "note.txt" loses its last four characters, leaving "note", and becomes "note.en.txt".
    return russianFile.chopped(4) + QStringLiteral(".en.txt");
}
