#pragma once

// The process entry: answers --help, --version, a mistaken command line (status 2) and
// "--safari-addon-state" without starting anything; otherwise
// chooses the display platform, makes the application object, keeps to one instance per user
// (the Claude Code switches always run in their own process), and runs the event loop, in
// which the application delegate starts the services.
namespace AppEntry {

int run(int argc, char **argv);

} // namespace AppEntry
