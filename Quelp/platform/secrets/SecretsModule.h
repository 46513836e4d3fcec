#pragma once

#include <QString>

class SecretService;

// The keyring module, quelp-secrets.so: the Secret Service through qtkeychain (and the libraries
// under it), built apart from the program and loaded when a secret is first read or written in
// the keyring. It exports one function, which makes the store and writes its lines to the log
// it is handed; the number in its name changes with SecretService. It lies where ProgramModule
// says.
namespace SecretsModule {

inline constexpr char fileName[] = "quelp-secrets.so";
inline constexpr char entryName[] = "quelpMakeSecrets1";
using LogLine = void (*)(const QString &line);
using Entry = SecretService *(*)(LogLine log);

} // namespace SecretsModule
