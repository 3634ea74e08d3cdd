// Which language the program speaks, and the translation it loads for it.

#include "app/Instruments.h"
#include "app/Language.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Each row gives the system's interface languages, space-separated, and the language setting.
// Under "auto" the first English or Russian entry wins and any other list, even empty or "C",
// gives Russian. An explicit "en" or "ru" overrides the list, and the unrecognised "xx" with the
// list "en_GB" still gives English.
TEST(Language, TheFirstOfOursInTheUsersListElseRussian)
{
    struct Row {
        const char* languages;  // as QLocale::system().uiLanguages() gives them
        const char* setting;
        TLanguage expected;
    } rows[] = {
        {"en-US en-Latn-US en", "auto", TLanguage::English},
        {"ru-RU ru-Cyrl-RU ru", "auto", TLanguage::Russian},
        {"de de-Latn-DE de-DE en en-Latn-US en-US", "auto", TLanguage::English},  // LANGUAGE=de:en
        {"de-DE de-Latn-DE de", "auto", TLanguage::Russian},
        {"C", "auto", TLanguage::Russian},
        {"", "auto", TLanguage::Russian},
        {"ru-RU ru", "en", TLanguage::English},
        {"en-GB en", "ru", TLanguage::Russian},
        {"en_GB", "xx", TLanguage::English},
    };
    // SkipEmptyParts turns the empty row into an empty list rather than one empty entry, and the
    // streamed text names the failing row.
    for (const Row& r : rows)
        EXPECT_EQ(ChooseLanguage(QString::fromLatin1(r.languages).split(QLatin1Char(' '), Qt::SkipEmptyParts),
                                 QString::fromLatin1(r.setting)),
                  r.expected)
            << r.languages << " / " << r.setting;
}

TEST(Language, EnglishIsLoadedAndRemovedWithItsInstructionFiles)
{
    // The language in use is process-wide, so the test ends on Russian, the language the other
    // tests' captions are written in.
    ASSERT_TRUE(UseLanguage(TLanguage::English));
    EXPECT_EQ(LanguageInUse(), TLanguage::English);
    EXPECT_EQ(QCoreApplication::translate("Instruments", InstrumentName(40)), QStringLiteral("Violin"));
    // In English an instruction file gets ".en" before its extension, while in Russian the name is
    // used as given.
    EXPECT_EQ(InstructionsFileFor(QStringLiteral("note.txt")), QStringLiteral("note.en.txt"));
    ASSERT_TRUE(UseLanguage(TLanguage::Russian));
    EXPECT_EQ(QCoreApplication::translate("Instruments", InstrumentName(40)), QStringLiteral("Скрипка"));
    EXPECT_EQ(InstructionsFileFor(QStringLiteral("note.txt")), QStringLiteral("note.txt"));
}

}  // namespace
