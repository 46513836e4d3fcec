#include "Quelp/paste/Paster.h"

#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/paste/NativePasteConsent.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/StoredKeyCodes.h"
#include "Quelp/platform/remotedesktop/NativeClipboard.h"
#include "Quelp/platform/remotedesktop/NativeKeys.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QPointer>
#include <QTimer>

Paster &Paster::shared() {
    return SharedInstance<Paster>::get();
}

Paster::Paster(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

namespace {

Pasteboard::Contents contentsOf(const QString &text) {
    return {{Paster::textType, text.toUtf8()}, {Paster::transientType, Paster::transientValue}};
}

} // namespace

bool Paster::holds(const Pasteboard::Contents &contents, const QString &text) {
    for (const auto &[type, bytes] : contents)
        if (type == textType)
            return bytes == text.toUtf8();
    return false;
}

void Paster::leaveForTheUser(const QString &text, const QString &details) {
    if (!m_services.notice) {
        m_services.pasteboard->write(contentsOf(text));
        return;
    }
    Pasteboard *board = m_services.pasteboard;
    m_services.notice->show(noKeysMessage, details, [board, text] {
        if (!holds(board->contents(), text))
            board->write(contentsOf(text));
    });
}

void Paster::paste(const QString &text, std::optional<quint64> target) {
    Pasteboard &board = *m_services.pasteboard;
    // A pick while an earlier one still waits to put the clipboard back: the clipboard holds
    // that pick's text, not the user's. What the user had before the first pick comes back
    // after the last, however fast they pick; a clipboard someone else wrote since is theirs.
    const bool ownTextHeld = m_restore && board.changeCount() == m_restore->written;
    const Pasteboard::Contents before = ownTextHeld ? m_restore->before : board.contents();
    board.write(contentsOf(text));
    const qint64 written = board.changeCount();
    const quint64 pick = ++m_picks;
    m_restore = Restore{before, written, pick};
    if (!holds(board.contents(), text)) {
        m_restore.reset();
        leaveForTheUser(text, notConfirmedDetails);
        return;
    }

    KeyInjector *keys = m_services.keys;
    if (!keys || !keys->available()) {
        m_restore.reset();
        leaveForTheUser(text, noKeysDetails);
        return;
    }
    if (m_services.nativeWindowsPossible && !target) {
        pasteIntoNative(text, pick);
        return;
    }
    // The hot key's modifiers may still be down; let go of them before anything else, so that
    // a failure further on does not leave them stuck either.
    keys->releaseModifiers();
    if (target && m_services.windows)
        (void)m_services.windows->activate(*target);

    QPointer<Paster> self(this);
    QTimer::singleShot(beforePasteKey, this, [self, pick, text] {
        if (!self)
            return;
        // Someone may have copied meanwhile: never paste anything but the picked text.
        if (!holds(self->m_services.pasteboard->contents(), text))
            return;
        self->pressPasteKey();
        self->restoreLater(pick);
    });
}

void Paster::restoreLater(quint64 pick) {
    QPointer<Paster> self(this);
    const bool told = m_services.pasteboard->whenReadElsewhere(this, [self, pick] {
        if (self)
            self->pasteRead(pick);
    });
    QTimer::singleShot(beforeRestore, this, [self, pick, told] {
        if (self)
            told ? self->restoreDue(pick) : self->restore(pick);
    });
    if (told) {
        QTimer::singleShot(restoreAtLatest, this, [self, pick] {
            if (self)
                self->restore(pick);
        });
    }
}

void Paster::pasteRead(quint64 pick) {
    if (!m_restore || m_restore->pick != pick)
        return;
    m_restore->read = true;
    if (m_restore->due)
        restore(pick);
}

void Paster::restoreDue(quint64 pick) {
    if (!m_restore || m_restore->pick != pick)
        return;
    m_restore->due = true;
    if (m_restore->read)
        restore(pick);
}

void Paster::restore(quint64 pick) {
    // Only the last pick puts the clipboard back; an earlier one's text is not worth keeping.
    if (!m_restore || m_restore->pick != pick)
        return;
    const Restore restoring = *m_restore;
    m_restore.reset();
    Pasteboard &board = *m_services.pasteboard;
    if (board.changeCount() == restoring.written)
        board.write(restoring.before);
}

void Paster::pasteIntoNative(const QString &text, quint64 pick) {
    NativeKeys *native = m_services.nativeKeys;
    if (!native || !native->offered() || native->state() == NativeKeys::State::refused ||
        native->state() == NativeKeys::State::asking) {
        m_restore.reset();
        leaveForTheUser(text, nativeWindowDetails);
        return;
    }
    if (native->state() == NativeKeys::State::ready) {
        pressNativePasteKey(text, pick);
        return;
    }
    QPointer<Paster> self(this);
    const auto askDesktop = [self, native, text, pick] {
        native->start([self, text, pick](bool ready) {
            if (!self)
                return;
            if (ready) {
                self->pressNativePasteKey(text, pick);
                return;
            }
            self->m_restore.reset();
            self->leaveForTheUser(text, nativeWindowDetails);
        });
    };
    if (!m_services.consent) {
        // Never ask the desktop without having told the user first.
        m_restore.reset();
        leaveForTheUser(text, nativeWindowDetails);
        return;
    }
    if (m_consentGiven) {
        askDesktop();
        return;
    }
    m_services.consent->ask([self, askDesktop, text](bool agreed) {
        if (!self)
            return;
        if (!agreed) {
            self->m_restore.reset();
            self->leaveForTheUser(text, nativeWindowDetails);
            return;
        }
        self->m_consentGiven = true;
        askDesktop();
    });
}

void Paster::pressNativePasteKey(const QString &text, quint64 pick) {
    if (m_services.keys)
        m_services.keys->releaseModifiers();
    QPointer<Paster> self(this);
    QTimer::singleShot(beforePasteKey, this, [self, text, pick] {
        if (self)
            self->pressOnceNativesSee(text, pick, 1);
    });
}

void Paster::pressOnceNativesSee(const QString &text, quint64 pick, int attempt) {
    // Someone may have copied meanwhile: never paste anything but the picked text.
    if (!holds(m_services.pasteboard->contents(), text)) {
        leaveNativeUnpasted(text, pick);
        return;
    }
    const NativeClipboard *reader = m_services.nativeClipboard;
    if (!reader) {
        tapNativePasteKey(pick);
        return;
    }
    // The desktop passes the text on to native programs a moment after the write, so a read
    // that still sees the old text is tried again a few times before giving up.
    QPointer<Paster> self(this);
    reader->read(this, [self, text, pick, attempt](const std::optional<QByteArray> &seen) {
        if (!self)
            return;
        if (seen == text.toUtf8() && holds(self->m_services.pasteboard->contents(), text)) {
            self->tapNativePasteKey(pick);
            return;
        }
        if (attempt >= nativeReadAttempts) {
            self->leaveNativeUnpasted(text, pick);
            return;
        }
        QTimer::singleShot(nativeReadRetry, self.data(), [self, text, pick, attempt] {
            if (self)
                self->pressOnceNativesSee(text, pick, attempt + 1);
        });
    });
}

void Paster::tapNativePasteKey(quint64 pick) {
    m_sincePasteKey.start();
    m_services.nativeKeys->tapWithControl(pasteKeycode() - 8);
    restoreLater(pick);
}

void Paster::leaveNativeUnpasted(const QString &text, quint64 pick) {
    if (m_restore && m_restore->pick == pick)
        m_restore.reset();
    leaveForTheUser(text, notSeenDetails);
}

unsigned Paster::pasteKeycode() const {
    const qint64 code = m_services.layout ? m_services.layout->keyCode(u'v') : StoredKeyCodes::vKey;
    return StoredKeyCodes::xKeycode(code).value_or(55u);
}

void Paster::pressPasteKey() {
    KeyInjector *keys = m_services.keys;
    if (!keys || !keys->available())
        return;
    const qint64 code = m_services.layout ? m_services.layout->keyCode(u'v') : StoredKeyCodes::vKey;
    const auto keycode = StoredKeyCodes::xKeycode(code);
    keys->releaseModifiers();
    m_sincePasteKey.start();
    if (keycode)
        keys->tapWithControl(*keycode);
}

bool Paster::ownPasteKeyRecent() const {
    return m_sincePasteKey.isValid() && m_sincePasteKey.elapsed() <= ownPasteKeyWindow.count();
}
