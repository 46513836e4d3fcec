#include "Quelp/platform/remotedesktop/WlPasteClipboard.h"

#include <QProcess>

namespace {

constexpr int readTimeoutMs = 2000;

} // namespace

std::optional<QByteArray> WlPasteClipboard::text() const {
    QProcess process;
    process.start(
        QStringLiteral("wl-paste"),
        {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("text/plain")});
    if (!process.waitForFinished(readTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}
