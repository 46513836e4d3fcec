#pragma once

#include <QStringList>

// Two process-wide flags fixed from the command line (the executable path included) on first
// read and never changed. While a self-test runs, persistent side effects are skipped.
namespace SelfTestRun {

// True when some argument begins with "--self-test".
bool active();
// True when some argument equals "--self-test-phone" (which makes `active` true as well).
bool phoneSuite();

struct Flags {
    bool active = false;
    bool phoneSuite = false;
};
// The flags that a given argument list sets.
Flags fromArguments(const QStringList &arguments);

// The arguments of this process, read from the kernel so that they are there before (and
// without) any application object.
QStringList processArguments();

} // namespace SelfTestRun
