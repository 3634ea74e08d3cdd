#pragma once

// The language the program speaks. Russian is the language its texts are
// written in; English comes from a translation built into the program, loaded
// only when it is needed.

#include <QString>
#include <QStringList>

enum class TLanguage { Russian, English };

// The language for a setting ("ru", "en"; anything else follows the user's
// list): the first of ours in the list of languages the system gives, as
// QLocale::system().uiLanguages() reads LANGUAGE, LC_ALL, LC_MESSAGES and
// LANG; Russian when the list holds neither (and for C and POSIX).
TLanguage ChooseLanguage(const QStringList& uiLanguages, const QString& setting);

// Makes the program speak a language: installs (or removes) the English
// translation. Every window is told (QEvent::LanguageChange) when it
// changes. False when the translation cannot be loaded (it is built in, so
// only a broken build gets there); the program then stays in Russian.
bool UseLanguage(TLanguage language);
TLanguage LanguageInUse();

// The instruction file of an exercise in the language in use: "note.txt"
// stays as it is in Russian and becomes "note.en.txt" in English.
QString InstructionsFileFor(const QString& russianFile);
