#pragma once

#include "Quelp/platform/install/ProgramModule.h"
#include "WimbleCore/base/Log.h"

#include <QString>
#include <memory>
#include <mutex>

// What a program module's one exported function makes, for the function's type as the module's
// header gives it (`T *(*)(Args...)`): the module is loaded and the function called the first
// time it is asked for, from any thread, and both stay until the process ends. When the module
// cannot be loaded the log says once why, after `failure`.
template <typename Entry> class ModuleInstance;

template <typename T, typename... Args> class ModuleInstance<T *(*)(Args...)> {
public:
    ModuleInstance(QString path, const char *entryName, QString failure)
        : m_path(std::move(path)), m_entryName(entryName), m_failure(std::move(failure)) {}

    // Made now with `args` if it was not yet; null when the module cannot be loaded.
    T *get(Args... args) const {
        std::call_once(m_once, [&] { load(args...); });
        return m_made.get();
    }
    // What was made so far, without loading the module.
    T *madeSoFar() const { return m_made.get(); }
    // Why the module could not be loaded; empty while it could (or was not tried).
    QString error() const { return m_error; }

private:
    void load(Args... args) const {
        if (const auto entry = reinterpret_cast<T *(*)(Args...)>(
                ProgramModule::entry(m_path, m_entryName, &m_error)))
            m_made.reset(entry(args...));
        else
            Log::line(m_failure + m_error);
    }

    QString m_path;
    const char *m_entryName;
    QString m_failure;
    mutable std::once_flag m_once;
    mutable std::unique_ptr<T> m_made;
    mutable QString m_error;
};
