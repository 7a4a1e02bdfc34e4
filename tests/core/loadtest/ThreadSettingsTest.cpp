/*
 * Tests that thread settings come back as defaults from an INI file that does not exist yet, that
 * saving writes a [Thread] section with Number and SuccessText and reads back unchanged, and that
 * ThreadCount turns the stored Number text into a count.
 */
#include "core/base/SettingsFile.h"
#include "core/loadtest/ThreadSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ThreadSettings, DefaultsRoundTripAndTheCountTheSpinBoxCanShow)
{
    QTemporaryDir dir;
    const SettingsFile file(dir.filePath(QStringLiteral("q.ini")));

    const ThreadSettings defaults = LoadThreadSettings(file);
    EXPECT_EQ(defaults.Number, QStringLiteral("1000"));
    EXPECT_EQ(defaults.SuccessText, QString());

    SaveThreadSettings(file, ThreadSettings{QStringLiteral("200"), QStringLiteral("\"ok\":true")});
    QFile ini(file.path());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Carriage returns are stripped so the expected text holds whether the file was written with
    // CRLF or LF line ends.
    EXPECT_EQ(QString::fromUtf8(ini.readAll()).remove(QLatin1Char('\r')),
              QStringLiteral("[Thread]\nNumber=200\nSuccessText=\"ok\":true\n"));
    const ThreadSettings back = LoadThreadSettings(file);
    EXPECT_EQ(back.Number, QStringLiteral("200"));
    EXPECT_EQ(back.SuccessText, QStringLiteral("\"ok\":true"));

    const struct {
        const char* stored;
        int count;
    } cases[] = {{"1", 1}, {"4000", 4000}, {" 25 ", 25}, {"0", 1000}, {"4001", 1000}, {"many", 1000}, {"", 1000}};
    for (const auto& c : cases)
        EXPECT_EQ((ThreadSettings{QString::fromLatin1(c.stored), {}}.ThreadCount()), c.count) << c.stored;
}
