#pragma once

#include <QString>
#include <stdexcept>

namespace ClaudeHooks {

// Base of what the settings editor throws; description() is the text shown to the user.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString &description() const { return m_description; }

private:
    QString m_description;
};

// Claude Code's settings file cannot be used; it was left untouched.
class HookError : public Failure {
public:
    enum class Kind { unreadable, shape };

    static HookError unreadable(const QString &detail) {
        return HookError(Kind::unreadable, detail);
    }
    // Valid JSON of a shape Quelp cannot edit without changing what it does not own.
    static HookError shape(const QString &detail) { return HookError(Kind::shape, detail); }

    Kind kind() const { return m_kind; }
    // Why the file cannot be used: the parser's own description, or "top level is not an object".
    const QString &detail() const { return m_detail; }

private:
    HookError(Kind kind, const QString &detail)
        : Failure(describe(kind, detail)), m_kind(kind), m_detail(detail) {}

    static QString describe(Kind kind, const QString &detail) {
        if (kind == Kind::shape)
            return QStringLiteral("Claude Code's settings file was left untouched: its %1, so "
                                  "Quelp can't change its hooks safely.")
                .arg(detail);
        return QStringLiteral("Claude Code's settings file isn't valid JSON, so it was left "
                              "untouched. (") +
               detail + QLatin1Char(')');
    }

    Kind m_kind;
    QString m_detail;
};

// A file-system failure (reading, copying the backup, creating the folder, writing), described
// with the system's own reason.
class FileError : public Failure {
public:
    using Failure::Failure;
};

} // namespace ClaudeHooks
