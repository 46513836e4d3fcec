// No text the program shows a Linux user names the Mac: every string literal of the program's
// sources (and its desktop entry) is searched for "Mac", the Mac's key glyphs, "Finder" and
// "Touch ID". The only ones let through are the fixed log and wire formats listed below.
#include "tests/support/TestEnv.h"
#include "tests/text/SourceLiterals.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QRegularExpression macWords(QStringLiteral(R"(\bMac\b|⌘|⌥|⇧|⌃|\bFinder\b|Touch ID)"),
                                  QRegularExpression::UseUnicodePropertiesOption);

// Texts that keep a Mac word on purpose: log lines whose form is fixed, and the words of the
// iPhone app, which stays as it is.
struct Allowed {
    const char *file; // the end of the source's path
    const char *text; // the whole literal
};
const Allowed allowed[] = {
    // The log line of a failed change of start at login.
    {"Quelp/platform/autostart/LoginItem.cpp", "Quelp: couldn't change “start with the Mac” ("},
    // "Connect to my Mac" is the button the iPhone app shows.
    {"Quelp/phone/views/PhoneViewTexts.cpp", "2. Open it and tap **Connect to my Mac**."},
    {"Quelp/phone/views/PhoneViewTexts.cpp",
     "Connection code. In the Quelp iPhone app, tap Connect to my Mac and point the camera here."},
    {"Quelp/phone/views/PhoneViewTexts.cpp",
     "In the Quelp app on your iPhone, tap **Connect to my Mac** and point the camera at this "
     "code."},
};

bool isAllowed(const QString &path, const QString &text) {
    for (const Allowed &a : allowed)
        if (path.endsWith(QString::fromUtf8(a.file)) && text == QString::fromUtf8(a.text))
            return true;
    return false;
}

QString readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList programSources() {
    QStringList files;
    for (const char *folder : {"Quelp", "WimbleCore"}) {
        QDirIterator it(TestEnv::sourceDir() + QLatin1Char('/') + QLatin1String(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    return files;
}

TEST(SourceLiterals, ReadsTheTextsAsTheCompilerDoes) {
    const QString source = QStringLiteral(R"src(
// "in a comment"
/* "in a block
   comment" */
auto a = QStringLiteral("one " "joined"   // comment between the parts
                        " text");
int n = 1'000'000; char q = '"'; QChar d = u'-';
auto b = "quote \" and \u201Cmarks\u201D\n";
auto c = R"x(raw "text" \n)x";
)src");
    const QList<SourceLiterals::Literal> literals = SourceLiterals::scan(source);
    ASSERT_EQ(literals.size(), 3);
    EXPECT_EQ(literals[0].text, QStringLiteral("one joined text"));
    EXPECT_EQ(literals[0].line, 5);
    EXPECT_EQ(literals[1].text, QStringLiteral("quote \" and “marks”\n"));
    EXPECT_EQ(literals[1].line, 8);
    EXPECT_EQ(literals[2].text, QStringLiteral(R"(raw "text" \n)"));
}

TEST(MacWords, NoProgramTextNamesTheMac) {
    const QStringList sources = programSources();
    ASSERT_GT(sources.size(), 100) << "the program's sources were not found";
    QStringList found;
    for (const QString &path : sources) {
        for (const SourceLiterals::Literal &literal : SourceLiterals::scan(readAll(path))) {
            if (literal.text.contains(macWords) && !isAllowed(path, literal.text))
                found << path.mid(TestEnv::sourceDir().size() + 1) + QLatin1Char(':') +
                             QString::number(literal.line) + QStringLiteral(": ") + literal.text;
        }
    }
    EXPECT_EQ(found, QStringList()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(MacWords, TheDesktopEntryNamesNoMac) {
    const QString entry =
        readAll(TestEnv::sourceDir() + QStringLiteral("/resources/desktop/quelp.desktop.in"));
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_FALSE(entry.contains(macWords)) << entry.toStdString();
}

} // namespace
