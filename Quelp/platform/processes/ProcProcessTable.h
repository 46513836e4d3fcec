#pragma once

#include "Quelp/platform/processes/ProcessTable.h"

// The process table of Linux's /proc: /proc/PID/cmdline for the arguments, /proc/PID/stat for
// the parent and the terminal (tty_nr).
class ProcProcessTable : public ProcessTable {
public:
    std::optional<QByteArray> arguments(qint32 pid) const override;
    std::optional<ProcessRecord> record(qint32 pid) const override;
    QList<ProcessRecord> all() const override;
    // The real user id from /proc/PID/status and the login session from /proc/PID/sessionid.
    std::optional<ProcessOwner> owner(qint32 pid) const override;

    // The device path of a stat tty_nr: "/dev/pts/N", "/dev/ttyN", "/dev/ttySN"; none for 0
    // or a device kind we do not name.
    static std::optional<QString> terminalPath(qint64 ttyNr);
    // A record from the text of /proc/PID/stat; none when it is malformed.
    static std::optional<ProcessRecord> parseStat(const QByteArray &stat);
    // The owner from the texts of /proc/PID/status and /proc/PID/sessionid (absent when the
    // kernel keeps no login sessions); none when the status holds no user id.
    static std::optional<ProcessOwner> parseOwner(const QByteArray &status,
                                                  const std::optional<QByteArray> &sessionId);
};
