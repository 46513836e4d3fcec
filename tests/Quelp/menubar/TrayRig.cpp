// A small program that shows the tray frog and its popover over real services in a temporary
// home, for the tray test: it reads one command a line on standard input ("working",
// "finished", "needs-you", "seen", "front PID" for the application in front, "quit") and writes
// "popover open" and "popover closed" on standard output as the popover opens and closes, and
// "popover opening" at each opening.
#include "Quelp/menubar/MenuBarItem.h"
#include "Quelp/menubar/PickRoad.h"
#include "Quelp/menubar/PopoverPanel.h"
#include "tests/Quelp/menubar/PopoverRig.h"

#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {
// Says what would be pasted where, instead of pasting.
class RecordingPaster : public InstructionPaster {
public:
    void paste(const Instruction &instruction, const std::optional<FrontAppInfo> &) override {
        std::printf("pasted %s\n", instruction.title.toUtf8().constData());
        std::fflush(stdout);
    }
    void fillIn(const Instruction &instruction, const std::optional<FrontAppInfo> &) override {
        std::printf("fill in %s\n", instruction.title.toUtf8().constData());
        std::fflush(stdout);
    }
};
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    PopoverRig rig;
    FakeFrontApp front;
    RecordingPaster paster;
    QPointer<MenuView> view;
    std::unique_ptr<MenuBarItem> item;
    item = std::make_unique<MenuBarItem>(
        MenuBarItem::Services{&rig.prefs, &rig.moods, &rig.usage, &rig.kit, &front},
        [&]() -> QWidget * {
            return new WBRoot(rig.kit, [&]() -> QWidget * {
                view = new MenuView(
                    {&rig.store, &rig.usage, &rig.prefs, &rig.moods, &rig.cards}, rig.actions,
                    [&](const Instruction &picked) { PickRoad::pick(*item, paster, picked); });
                return view;
            });
        },
        [&] {
            std::printf("popover opening\n");
            std::fflush(stdout);
            if (view)
                view->opened();
        });
    auto say = [](const char *line) {
        std::printf("%s\n", line);
        std::fflush(stdout);
    };
    QTimer watch;
    bool shown = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (item->popoverShown() != shown) {
            shown = item->popoverShown();
            say(shown ? "popover open" : "popover closed");
        }
    });
    watch.start(20);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256] = {};
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer - 1);
        if (got <= 0) {
            app.quit();
            return;
        }
        const QStringList commands =
            QString::fromUtf8(buffer, got).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const QString &command : commands) {
            FrogMoods &state = rig.moods.state();
            if (command == QLatin1String("working"))
                state.started(QStringLiteral("tab"), QStringLiteral("Claude"), now, 300);
            else if (command == QLatin1String("finished"))
                state.done(QStringLiteral("tab"), QStringLiteral("Claude"), false, now);
            else if (command == QLatin1String("needs-you"))
                state.needsYou(QStringLiteral("tab"), QStringLiteral("Claude"), false, now);
            else if (command == QLatin1String("pick") && view)
                QTest::keyClick(view->library()->searchField(), Qt::Key_Return);
            else if (command.startsWith(QLatin1String("front ")))
                front.info = FrontAppInfo{std::nullopt, command.mid(6).toLongLong(), {}};
            else if (command == QLatin1String("quit"))
                app.quit();
            rig.moods.refresh();
            say(rawValue(rig.moods.mood()).toUtf8().constData());
        }
    });
    say("ready");
    return app.exec();
}
