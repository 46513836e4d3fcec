#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// Finding where a Claude Code agent runs and bringing a clicked alert's source to the front. The
// focuser implements it; everything runs on the main thread.
class SourceFocus {
public:
    // The application that hosts an agent's terminal.
    struct TerminalTarget {
        QString bundleID; // logical application identifier, e.g. "com.apple.Terminal"
        qint32 pid = 0;   // 0 when the target was taken from the TERM_PROGRAM table alone
        QString tty;      // "/dev/" + device name; empty when none was found
    };

    virtual ~SourceFocus() = default;

    // Walks from the hook's parent process towards the root to find the hosting application;
    // falls back to the TERM_PROGRAM table. Absent when neither tells.
    virtual std::optional<TerminalTarget> terminalTarget(qint32 pid,
                                                         const QString &termProgram) = 0;

    // Brings the source of a clicked notification to the front, given its focus dictionary, and
    // records the click result on the alert centre a second later.
    virtual void focus(const QVariantMap &focus) = 0;
};
