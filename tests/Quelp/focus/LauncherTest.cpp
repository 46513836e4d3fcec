// Starting applications by logical identifier: desktop-entry Exec lines, a real launch through
// an entry in the temporary home (arguments arrive as given, no shell in between), executables
// on PATH, and the default handler of a link scheme from mimeapps.list.
#include "Quelp/platform/windows/DesktopEntry.h"
#include "Quelp/platform/windows/XdgAppLauncher.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Missing parent folders are created and an existing file is overwritten, so a test can replace a
// desktop entry halfway through. A failed open returns from this helper only: the failure is
// recorded, but the calling test carries on.
void write(const QString &path, const QByteArray &text, bool executable = false) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// Points the system-wide search folders and PATH into the temporary home for one test, so
// that what this machine has installed does not count.
struct OnlyTheTestHome {
    OnlyTheTestHome() {
        // The old values must be read before the qputenv calls below, or the destructor would put
        // the test's own paths back.
        for (const char *name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "PATH"})
            saved.append({name, qgetenv(name)});
        qputenv("XDG_DATA_DIRS", (TestEnv::home() + QStringLiteral("/system/share")).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (TestEnv::home() + QStringLiteral("/system/etc")).toUtf8());
        qputenv("PATH", (TestEnv::home() + QStringLiteral("/bin")).toUtf8());
    }
    // This also runs when an ASSERT returns early from a test, so a failing test does not leave
    // its PATH to the next one.
    ~OnlyTheTestHome() {
        for (const auto &[name, value] : saved)
            qputenv(name, value);
    }
    // The names are string literals and outlive this object, so keeping bare pointers is enough;
    // the values are owned copies.
    QList<std::pair<const char *, QByteArray>> saved;
};

// The path ends in a slash, so callers append just the file name.
QString applications() {
    return TestEnv::home() + QStringLiteral("/.local/share/applications/");
}

} // namespace

TEST(DesktopEntry, ExecLinesBecomeAProgramAndItsArguments) {
    DesktopEntry entry;
    entry.name = QStringLiteral("Code");
    // The space in the first path shows that a path stays one argument. From this list %F yields
    // both paths, while %u takes the first alone.
    const QStringList two = {QStringLiteral("/p/a b"), QStringLiteral("/q")};
    // Each row gives the Exec line, the paths to open and the expected argument list, where
    // nullopt means the line is rejected. With nothing to open, %U disappears, as does %i for an
    // entry without an icon. A line with no field code gets the path added at the end: "app" with
    // "/x" becomes app, /x. Inside quotes a backslash escape yields the bare character, so $HOME
    // stays literal text, and %% becomes a single percent sign.
    const struct {
        const char *exec;
        QStringList open;
        std::optional<QStringList> want;
    } cases[] = {
        {"/usr/share/code/code --unity-launch %F", two,
         QStringList{"/usr/share/code/code", "--unity-launch", "/p/a b", "/q"}},
        {"\"/opt/My App/app\" %u", two, QStringList{"/opt/My App/app", "/p/a b"}},
        {"app %U", {}, QStringList{"app"}},
        {"app --file=%f", {"/x"}, QStringList{"app", "--file=/x"}},
        {"app %i --title %c %k", {}, QStringList{"app", "--title", "Code", "/e.desktop"}},
        {"app", {"/x"}, QStringList{"app", "/x"}},
        {"app \"say \\\"hi\\\" \\$HOME\" 100%%",
         {},
         QStringList{"app", "say \"hi\" $HOME", "100%"}},
        {"app \"unclosed", {}, std::nullopt},
    };
    for (const auto &c : cases) {
        // Only exec changes between rows; the name stays "Code", which is what %c expands to.
        entry.exec = QString::fromUtf8(c.exec);
        EXPECT_EQ(entry.command(c.open, QStringLiteral("/e.desktop")), c.want) << c.exec;
    }
    // The action group comes first with its own Exec, so a parser that ignored group headings
    // could pick up "wrong". The \s in the value is the file format's escape for a space, while %U
    // is left for command() to expand.
    const auto parsed = DesktopEntry::parse(QStringLiteral(
        "[Desktop Action new]\nExec=wrong\n[Desktop Entry]\nName=Chrome\nExec=chrome\\s--x %U\n"
        "TryExec=chrome\nHidden=false\n"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->exec, QStringLiteral("chrome --x %U"));
    EXPECT_EQ(parsed->tryExec, QStringLiteral("chrome"));
    EXPECT_FALSE(DesktopEntry::parse(QStringLiteral("[Desktop Entry]\nName=No exec\n")));
}

TEST(XdgAppLauncher, LaunchesThroughTheDesktopEntryWithArgumentsAsGiven) {
    TestEnv::resetHome();
    OnlyTheTestHome only;
    const QString out = TestEnv::home() + QStringLiteral("/args.txt");
    const QString script = TestEnv::home() + QStringLiteral("/bin/fake-code");
    // The script writes one argument per line to a .part file and then renames it, so once
    // args.txt exists it is complete. It calls mv by its full path because PATH holds only the
    // test's bin folder.
    write(script,
          "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out.toUtf8() +
              ".part\"\n/bin/mv \"" + out.toUtf8() + ".part\" \"" + out.toUtf8() + "\"\n",
          true);
    write(applications() + QStringLiteral("code.desktop"),
          "[Desktop Entry]\nType=Application\nName=Code\nExec=" + script.toUtf8() +
              " --new-window %F\n");
    XdgAppLauncher launcher;
    const auto where = launcher.locate(QStringLiteral("com.microsoft.VSCode"));
    ASSERT_TRUE(where);
    EXPECT_EQ(where->desktopEntry, applications() + QStringLiteral("code.desktop"));

    // A shell would split this name at the space and run touch and id. The folder is never
    // created; only its name is passed on.
    const QString folder = TestEnv::home() + QStringLiteral("/my project $(touch pwned); `id`");
    ASSERT_TRUE(launcher.launch(QStringLiteral("com.microsoft.VSCode"), {folder}));
    // The script runs as a separate process, so its output is polled for, up to ten seconds.
    ASSERT_TRUE(TestEnv::waitFor([&] { return QFileInfo::exists(out); }, 10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("--new-window\n") + folder + u'\n');
    // A touch run by a shell would leave its file in the working folder, which could be the home
    // folder or the test's own, so both are checked.
    EXPECT_FALSE(QFileInfo::exists(QDir::homePath() + QStringLiteral("/pwned")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));

    // A hidden entry does not count as installed; nor does an unknown identifier.
    write(applications() + QStringLiteral("code.desktop"),
          "[Desktop Entry]\nName=Code\nExec=code\nHidden=true\n");
    // The same launcher found this entry before it was rewritten, so locate() must notice the
    // change. No program named code is in the bin folder to be found instead.
    EXPECT_FALSE(launcher.locate(QStringLiteral("com.microsoft.VSCode")));
    EXPECT_FALSE(launcher.locate(QStringLiteral("com.example.nothing")));
    EXPECT_FALSE(launcher.launch(QStringLiteral("com.example.nothing")));
}

TEST(XdgAppLauncher, FindsExecutablesOnThePath) {
    TestEnv::resetHome();
    OnlyTheTestHome only;
    const QString bin = TestEnv::home() + QStringLiteral("/bin");
    write(bin + QStringLiteral("/codium"), "#!/bin/sh\nexit 0\n", true);
    write(bin + QStringLiteral("/chromium"), "#!/bin/sh\nexit 0\n", true);
    XdgAppLauncher launcher;
    // No desktop entry is written for this identifier, so the answer comes from PATH and is
    // reported in executable.
    const auto where = launcher.locate(QStringLiteral("com.vscodium"));
    ASSERT_TRUE(where);
    EXPECT_EQ(where->executable, bin + QStringLiteral("/codium"));
    // Names are tried in order: the first is missing, so chromium is started. When no name is
    // found, run() returns false.
    EXPECT_TRUE(launcher.run({QStringLiteral("no-such-chrome"), QStringLiteral("chromium")},
                             {QStringLiteral("chrome://extensions")}));
    EXPECT_FALSE(launcher.run({QStringLiteral("no-such-chrome")}, {}));
}

TEST(XdgAppLauncher, DefaultHandlerIsTheFirstInstalledOneOfMimeapps) {
    TestEnv::resetHome();
    OnlyTheTestHome only;
    write(TestEnv::home() + QStringLiteral("/.config/mimeapps.list"),
          "[Added Associations]\nx-scheme-handler/https=other.desktop;\n"
          "[Default Applications]\nx-scheme-handler/https=gone.desktop;google-chrome.desktop;\n");
    XdgAppLauncher launcher;
    // Handlers come in file order without the .desktop suffix, whether installed or not. The one
    // under Added Associations is left out.
    EXPECT_EQ(XdgAppLauncher::defaultHandlers(QStringLiteral("x-scheme-handler/https")),
              (QStringList{QStringLiteral("gone"), QStringLiteral("google-chrome")}));
    EXPECT_EQ(launcher.defaultApplication(QStringLiteral("https")), std::nullopt); // none installed
    write(applications() + QStringLiteral("google-chrome.desktop"),
          "[Desktop Entry]\nName=Chrome\nExec=google-chrome %U\n");
    // The entry for gone is still missing, so it is skipped and google-chrome is translated to its
    // identifier.
    EXPECT_EQ(launcher.defaultApplication(QStringLiteral("https")),
              std::optional<QString>(QStringLiteral("com.google.Chrome")));
    // An installed handler we do not know (Firefox) is the default: none of ours.
    write(applications() + QStringLiteral("gone.desktop"),
          "[Desktop Entry]\nName=Firefox\nExec=firefox %u\n");
    // Both handlers are installed now. The search stops at the first, gone, and does not move on
    // to Chrome.
    EXPECT_EQ(launcher.defaultApplication(QStringLiteral("https")), std::nullopt);
}
