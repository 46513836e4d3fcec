#include "WimbleCore/base/ClockTime.h"

#include <gtest/gtest.h>

// Seconds never show, whatever the locale's short format holds, and the locale keeps its own
// order and separators.
TEST(ClockTime, hoursAndMinutesInTheLocalesOwnStyle) {
    const std::pair<const char *, const char *> formats[] = {
        {"HH:mm:ss", "HH:mm"},     {"HH:mm", "HH:mm"},  {"h:mm AP", "h:mm AP"},
        {"h:mm:ss AP", "h:mm AP"}, {"H.mm.ss", "H.mm"}, {"AP h:mm:ss", "AP h:mm"},
    };
    for (const auto &[given, shown] : formats)
        EXPECT_EQ(ClockTime::withoutSeconds(QString::fromUtf8(given)), QString::fromUtf8(shown))
            << given;

    const QTime time(14, 5, 7);
    const std::pair<QLocale, const char *> locales[] = {
        {QLocale::c(), "14:05"},
        {QLocale(QLocale::German, QLocale::Germany), "14:05"},
        {QLocale(QLocale::Finnish, QLocale::Finland), "14.05"},
    };
    for (const auto &[locale, shown] : locales)
        EXPECT_EQ(ClockTime::text(time, locale), QString::fromUtf8(shown))
            << locale.name().toStdString();
    // The twelve-hour clock keeps its day-half mark, whatever space the locale puts before it.
    const QString english = ClockTime::text(time, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(english.startsWith(QStringLiteral("2:05"))) << english.toStdString();
    EXPECT_TRUE(english.endsWith(QStringLiteral("PM"))) << english.toStdString();
}
