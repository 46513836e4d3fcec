// The moving frog against a GTK window playing the same movement as a GIF (bench/frog.sh runs
// both on a private desktop and compares their share of a core and their wake-ups). This
// program is both sides' helper:
//   bench_frog --show PICTURE SIZE            a window with the frog moving, until killed
//   bench_frog --write-gif FILE PICTURE SIZE changes|steady
//       the frog's movement cycle as a looping GIF: "changes" holds a frame wherever the view
//       draws one (at most 30 a second, when the picture moved visibly), "steady" one frame
//       every 30th of a second (how the view drew before it waited for visible changes)
// Without those switches it runs its benchmarks: what one frame costs to draw.
#include "GifWriter.h"
#include "Quelp/menubar/FrogView.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>

namespace {

constexpr double cycleSeconds = 4.0; // the breath and the wiggle both come back every 4 s

// A white window holding one frog, as the popover shows it.
QWidget *frogWindow(FrogPicture picture, int size) {
    auto *window = new QWidget;
    window->setAutoFillBackground(true);
    window->setPalette(QPalette(Qt::white));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FrogView(picture, size, false, window));
    window->setWindowTitle(QStringLiteral("frog"));
    return window;
}

int writeGif(const char *file, FrogPicture picture, int size, bool steady) {
    QWidget *window = frogWindow(picture, size);
    window->resize(window->sizeHint());
    auto *view = window->findChild<FrogView *>();
    QList<double> times{0};
    while (true) {
        const double t = times.last();
        const std::optional<double> next =
            steady ? std::optional(t + 1.0 / FrogView::framesPerSecond)
                   : FrogView::nextVisibleChange(picture, t, view->box());
        if (!next || *next >= cycleSeconds - 1e-9)
            break;
        times.append(*next);
    }
    QList<GifWriter::Frame> frames;
    for (qsizetype i = 0; i < times.size(); ++i) {
        view->setClockForTest(times[i]);
        const double until = i + 1 < times.size() ? times[i + 1] : cycleSeconds;
        const int delay = int(std::lround(until * 100)) - int(std::lround(times[i] * 100));
        frames.append({window->grab().toImage(), std::max(delay, 1)});
    }
    QFile out(QString::fromLocal8Bit(file));
    if (!out.open(QIODevice::WriteOnly) || out.write(GifWriter::encode(frames)) < 0)
        return 1;
    std::fprintf(stdout, "%lld frames in %.0f s\n", static_cast<long long>(frames.size()),
                 cycleSeconds);
    return 0;
}

// What drawing one frame of the moving frog costs on the main thread.
void BM_DrawFrame(benchmark::State &state) {
    QWidget *window = frogWindow(FrogPicture::heyYou, int(state.range(0)));
    window->resize(window->sizeHint());
    auto *view = window->findChild<FrogView *>();
    QImage target(window->size(), QImage::Format_ARGB32_Premultiplied);
    double t = 0;
    for (auto _ : state) {
        view->setClockForTest(t);
        t = std::fmod(t + 1.0 / FrogView::framesPerSecond, 1.6);
        QPainter painter(&target);
        view->render(&painter);
    }
    delete window;
}
BENCHMARK(BM_DrawFrame)->Arg(104)->Arg(160)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
    // As the program itself hands its pictures to the X server (see AppEntry).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // The benchmarks and the GIFs need no screen.
    const bool onScreen =
        argc > 1 && (std::strcmp(argv[1], "--show") == 0 || std::strcmp(argv[1], "--repaint") == 0);
    if (!onScreen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--show") == 0) {
        const auto picture = frogPictureFromRaw(QString::fromLocal8Bit(argv[2]));
        if (!picture)
            return 2;
        QWidget *window = frogWindow(*picture, std::atoi(argv[3]));
        window->show();
        return app.exec();
    }
    // Ten frames a second of one still moment: what a frame costs the desktop, whatever the
    // movement's schedule.
    if (argc == 5 && std::strcmp(argv[1], "--repaint") == 0) {
        const auto picture = frogPictureFromRaw(QString::fromLocal8Bit(argv[2]));
        if (!picture)
            return 2;
        QWidget *window = frogWindow(*picture, std::atoi(argv[3]));
        auto *view = window->findChild<FrogView *>();
        const double moment = std::atof(argv[4]);
        QTimer frames;
        QObject::connect(&frames, &QTimer::timeout, view,
                         [view, moment] { view->setClockForTest(moment); });
        frames.start(100);
        window->show();
        return app.exec();
    }
    if (argc == 6 && std::strcmp(argv[1], "--write-gif") == 0) {
        const auto picture = frogPictureFromRaw(QString::fromLocal8Bit(argv[3]));
        if (!picture)
            return 2;
        return writeGif(argv[2], *picture, std::atoi(argv[4]), std::strcmp(argv[5], "steady") == 0);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
