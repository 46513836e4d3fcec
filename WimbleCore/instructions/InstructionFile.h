#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

// The JSON format of the instructions file `instructions.json` and of the copy the user exports:
// {"app": "Quelp", "instructions": [...], "version": 1}, pretty-printed with sorted keys.
struct InstructionFile {
    QString app = QStringLiteral("Quelp");
    int version = 1;
    QList<Instruction> instructions;

    // Why a file could not be read: domain "Quelp", code 1, and the text shown to the user.
    struct Error {
        QString domain = QStringLiteral("Quelp");
        int code = 1;
        QString description =
            QStringLiteral("That file doesn't look like a copy of Quelp saved instructions.");
    };

    struct Decoded {
        QList<Instruction> instructions;
        std::optional<Error> error; // set when no accepted shape reads
        bool ok() const { return !error.has_value(); }
    };

    struct Merged {
        QList<Instruction> result;
        int added = 0;
    };

    using Clock = std::function<QDateTime()>;

    // The file bytes of the records, in store order.
    static QByteArray encode(const QList<Instruction> &instructions);

    // Reads the first shape that reads completely: the file object, a bare array of full records,
    // a bare array of loose records (title, text, folder), an object with a loose "instructions"
    // array. Loose records get a new id and `now()` as both dates.
    static Decoded decode(const QByteArray &bytes, const Clock &now = defaultClock());

    // The existing records followed by the imported records whose title and text are new, each
    // appended with a new id.
    static Merged merge(const QList<Instruction> &existing, const QList<Instruction> &imported);

    static Clock defaultClock();
};
