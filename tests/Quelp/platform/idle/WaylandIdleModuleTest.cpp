// The Wayland idle module is found where the program looks for it; without a compositor's idle
// protocol it gives no source, quietly, and a missing module is named in the log.
#include "Quelp/platform/idle/WaylandIdleModule.h"
#include "WimbleCore/base/Log.h"
#include "tests/support/TestEnv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(WaylandIdleModule, LoadsBesideTheProgramAndGivesNoSourceWithoutACompositor) {
    struct Case {
        const char *name;
        QString program;
        bool logged; // a line saying the module is missing
    };
    QTemporaryDir empty;
    const Case cases[] = {
        {"the program's", TestEnv::quelpBinary(), false},
        {"missing", empty.filePath(QStringLiteral("bin/quelp")), true},
    };
    qputenv("WAYLAND_DISPLAY", "quelp-no-such-wayland-display");
    for (const Case &c : cases) {
        QStringList lines;
        Log::setSink([&](const QString &line) { lines << line; });
        EXPECT_EQ(WaylandIdleModule::make(c.program), nullptr) << c.name;
        Log::setSink({});
        EXPECT_EQ(lines.filter(QStringLiteral("no idle time from the compositor")).size(),
                  c.logged ? 1 : 0)
            << c.name << ": " << lines.join(u'\n').toStdString();
    }
    qunsetenv("WAYLAND_DISPLAY");
}

} // namespace
