/*
 * Derives both flags from the process's own argument list and caches them at the first call of
 * either accessor.
 */
#include "Quelp/settings/SelfTestRun.h"

#include <QFile>

namespace SelfTestRun {

Flags fromArguments(const QStringList &arguments) {
    Flags flags;
    for (const QString &argument : arguments) {
        // A prefix test, so "--self-test-phone" sets both flags.
        if (argument.startsWith(QLatin1String("--self-test")))
            flags.active = true;
        if (argument == QLatin1String("--self-test-phone"))
            flags.phoneSuite = true;
    }
    return flags;
}

QStringList processArguments() {
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = cmdline.readAll();
    // Each argument ends in a NUL; left in place, the last one would make split add an empty
    // argument.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList arguments;
    for (const QByteArray &part : bytes.split('\0'))
        arguments << QString::fromLocal8Bit(part);
    return arguments;
}

namespace {
const Flags &flags() {
    // Initialised once, even when several threads ask first at the same time.
    static const Flags fixed = fromArguments(processArguments());
    return fixed;
}
} // namespace

bool active() {
    return flags().active;
}
bool phoneSuite() {
    return flags().phoneSuite;
}

} // namespace SelfTestRun
