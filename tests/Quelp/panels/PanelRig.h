/*
 * Builds a working quick panel around one settable clock and lets a test read back what it pasted.
 * A test makes an Instruction, adds it to the store, shows the panel and picks; the paster then
 * writes to the board, where pastedText finds the words. Store and panel read the same clock, and
 * paster and panel share the same windows.
 */
#pragma once

// The quick panel over stand-ins: a store in the temporary home, a recording paster road and
// window layer, and the look kit of the look tests.
#include "Quelp/instructions/InstructionDialogs.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/panels/QuickPanel.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/paste/Paster.h"
#include "Quelp/platform/keyboard/KeyGrabber.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/windows/FakeWindows.h"
#include "tests/Quelp/look/LookRig.h"
#include "tests/support/NoDialogs.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <memory>

inline Instruction instruction(const QString &title, const QString &text,
                               std::optional<QString> folder = std::nullopt) {
    Instruction made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.text = text;
    made.folder = std::move(folder);
    made.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    made.updatedAt = made.createdAt;
    return made;
}

struct PanelRig {
    PanelRig()
        : store(std::make_shared<NoDialogs>(), [this] { return now; }),
          paster(Paster::Services{&board, &keys, &windows, nullptr, &notice, false}),
          panel(QuickPanel::Services{&look.kit, &store, &paster, &windows, &grabber,
                                     [this] { return now; }}) {
        // Starts each test from an empty store. The list is taken first because every removal
        // changes the store.
        const QList<Instruction> starters = store.items();
        for (const Instruction &item : starters)
            store.remove(item);
        windows.add(42, 4242, QStringLiteral("gedit"), QStringLiteral("notes"));
        windows.active = 42;
    }
    // Runs queued events while the members they may touch are still alive.
    ~PanelRig() { QCoreApplication::processEvents(); }

    void add(const Instruction &item) { store.upsert(item); }
    // Empty both for no paste and for a paste of empty text.
    QString pastedText() const {
        for (const auto &[type, data] : board.held)
            if (type == Paster::textType)
                return QString::fromUtf8(data);
        return {};
    }

    // Members are built in this order and destroyed in reverse, so whatever paster and panel point
    // to must stay declared above them.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    LookRig look;
    InstructionStore store;
    FakePasteboard board;
    FakeKeyInjector keys;
    FakeWindows windows;
    FakePasteNotice notice;
    FakeKeyGrabber grabber;
    Paster paster;
    QuickPanel panel;
};
