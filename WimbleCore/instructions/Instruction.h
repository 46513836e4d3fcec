#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// One saved instruction: a titled prompt text, optionally filed in a folder, that the user pastes
// into other apps. The text may hold blanks in curly brackets (see Templates).
struct Instruction {
    QUuid id;
    QString title;
    QString text;
    // The folder as typed; absent means no folder. An empty or blank string also counts as none.
    std::optional<QString> folder;
    QDateTime createdAt;
    QDateTime updatedAt;

    // `folder` trimmed at both ends; absent when there is no folder or nothing is left.
    std::optional<QString> folderName() const;

    // The search rule of the quick-paste panel and the menu-bar library: every word of the query
    // (split at spaces, trimmed of spaces and tabs, lower-cased) occurs in title, folder or text.
    bool matches(const QString &query) const;

    friend bool operator==(const Instruction &, const Instruction &) = default;
};

size_t qHash(const Instruction &instruction, size_t seed = 0);
