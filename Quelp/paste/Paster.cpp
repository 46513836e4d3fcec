#include "Quelp/paste/Paster.h"

#include "Quelp/hotkey/KeyboardLayout.h"
#include "Quelp/paste/PasteNotice.h"
#include "Quelp/platform/keyboard/KeyInjector.h"
#include "Quelp/platform/keyboard/MacKeys.h"
#include "Quelp/platform/windows/WindowSystem.h"
#include "WimbleCore/base/SharedInstance.h"

#include <QPointer>
#include <QTimer>

Paster &Paster::shared() {
    return SharedInstance<Paster>::get();
}

Paster::Paster(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)) {}

void Paster::paste(const QString &text, std::optional<quint64> target) {
    Pasteboard &board = *m_services.pasteboard;
    // A pick while an earlier one still waits to put the clipboard back: the clipboard holds
    // that pick's text, not the user's. What the user had before the first pick comes back
    // after the last, however fast they pick; a clipboard someone else wrote since is theirs.
    const bool ownTextHeld = m_restore && board.changeCount() == m_restore->written;
    const Pasteboard::Contents before = ownTextHeld ? m_restore->before : board.contents();
    board.write({{textType, text.toUtf8()}, {transientType, transientValue}});
    const qint64 written = board.changeCount();
    const quint64 pick = ++m_picks;
    m_restore = Restore{before, written, pick};

    KeyInjector *keys = m_services.keys;
    if (!keys || !keys->available()) {
        // The text stays on the clipboard for the user's own Ctrl+V.
        m_restore.reset();
        if (m_services.notice)
            m_services.notice->show(noKeysMessage, noKeysDetails);
        return;
    }
    // The hot key's modifiers may still be down; let go of them before anything else, so that
    // a failure further on does not leave them stuck either.
    keys->releaseModifiers();
    if (target && m_services.windows)
        (void)m_services.windows->activate(*target);

    QPointer<Paster> self(this);
    QTimer::singleShot(beforePasteKey, this, [self, pick] {
        if (!self)
            return;
        self->pressPasteKey();
        QTimer::singleShot(beforeRestore, self, [self, pick] {
            if (self)
                self->restore(pick);
        });
    });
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

void Paster::pressPasteKey() {
    KeyInjector *keys = m_services.keys;
    if (!keys || !keys->available())
        return;
    const qint64 code = m_services.layout ? m_services.layout->keyCode(u'v') : MacKeys::vKey;
    const auto keycode = MacKeys::xKeycode(code);
    keys->releaseModifiers();
    m_sincePasteKey.start();
    if (keycode)
        keys->tapWithControl(*keycode);
}

bool Paster::ownPasteKeyRecent() const {
    return m_sincePasteKey.isValid() && m_sincePasteKey.elapsed() <= ownPasteKeyWindow.count();
}
