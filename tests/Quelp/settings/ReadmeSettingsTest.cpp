// The README's list of settings is the settings table's: every key a user may set has its row
// with the table's type and default, and every other key of the file is named.
#include "Quelp/settings/Settings.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>
#include <type_traits>

namespace {

struct Row {
    QString type;
    QString fallback;
};

// The rows of the README's settings table, by key.
QMap<QString, Row> readmeRows(const QString &readme) {
    const qsizetype start = readme.indexOf(QStringLiteral("\n## Settings\n"));
    const qsizetype end = readme.indexOf(QStringLiteral("\n## "), start + 1);
    QMap<QString, Row> rows;
    for (const QString &line : readme.mid(start, end - start).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QStringLiteral("| `")))
            continue;
        const QStringList cells = line.split(QLatin1Char('|'));
        if (cells.size() < 5)
            continue;
        QString key = cells[1].trimmed();
        key = key.mid(1, key.size() - 2); // without the backticks
        rows.insert(key, Row{cells[2].trimmed(), cells[3].trimmed()});
    }
    return rows;
}

template <typename T> QString typeWords() {
    if constexpr (std::is_same_v<T, bool>)
        return QStringLiteral("truth value");
    else if constexpr (std::is_same_v<T, qint64>)
        return QStringLiteral("whole number");
    else if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("text");
    else if constexpr (std::is_same_v<T, QStringList>)
        return QStringLiteral("list of texts");
    else
        return QStringLiteral("?");
}

// How the README writes a default: `true`, `1320` (followed by what it means), `frog`, empty.
template <typename T> QString fallbackWords(const T &value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? QStringLiteral("`true`") : QStringLiteral("`false`");
    else if constexpr (std::is_same_v<T, qint64>)
        return QStringLiteral("`%1`").arg(value);
    else if constexpr (std::is_same_v<T, QString>)
        return value.isEmpty() ? QStringLiteral("empty") : QStringLiteral("`%1`").arg(value);
    else if constexpr (std::is_same_v<T, QStringList>)
        return value.isEmpty() ? QStringLiteral("empty") : value.join(QStringLiteral(", "));
    else
        return QStringLiteral("?");
}

TEST(ReadmeSettings, EveryKeyIsListedWithItsTypeAndDefault) {
    QFile file(TestEnv::sourceDir() + QStringLiteral("/README.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(file.readAll());
    const QMap<QString, Row> rows = readmeRows(readme);
    ASSERT_FALSE(rows.isEmpty()) << "no settings table in the README";
    const QString section = readme.mid(readme.indexOf(QStringLiteral("\n## Settings\n")));

    QStringList keys;
    Settings::forEachKey([&](const auto &key) {
        using T = typename std::decay_t<decltype(key)>::Type;
        const QString name(key.name);
        keys << name;
        const bool userSetting =
            key.kept == Settings::Kept::loadedAtStart || name == u"legacyNtfyPhoneAlerts";
        if (!userSetting) {
            EXPECT_TRUE(section.contains(QLatin1Char('`') + name + QLatin1Char('`')))
                << name.toStdString() << " is not named in the README's settings";
            return;
        }
        ASSERT_TRUE(rows.contains(name)) << name.toStdString() << " has no row in the README";
        EXPECT_EQ(rows[name].type, typeWords<T>()) << name.toStdString();
        // A topic is made when none is stored: the README says so instead of an empty default.
        if (name != u"ntfyTopic") {
            EXPECT_TRUE(rows[name].fallback.startsWith(fallbackWords<T>(key.fallback)))
                << name.toStdString() << ": " << rows[name].fallback.toStdString();
        }
    });
    for (const QString &listed : rows.keys())
        EXPECT_TRUE(keys.contains(listed)) << listed.toStdString() << " is no key of the file";
}

} // namespace
