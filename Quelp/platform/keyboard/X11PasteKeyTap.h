#pragma once

#include "Quelp/platform/keyboard/PasteKeyTap.h"

#include <QObject>
#include <QtGlobal>

class QSocketNotifier;
struct _XDisplay;

// The paste key held as passive grabs on the root window: the key that types v with Control,
// with and without Shift, each with every combination of Caps Lock and Num Lock. A grabbed press
// reaches only us; the key's release ends the grab. Passing a press on lets go of the grabs,
// types Ctrl+V through XTest (the user's Shift, if still held, goes with it) and grabs again,
// after a sync, so the synthetic keys are never seen here. Own X connection, as the hot key's,
// opened on first use.
class X11PasteKeyTap : public QObject, public PasteKeyTap {
    Q_OBJECT
public:
    explicit X11PasteKeyTap(QObject *parent = nullptr);
    ~X11PasteKeyTap() override;

    bool available() const override;
    Result hold() override;
    void letGo() override;
    bool holding() const override { return m_holding; }
    void setOnPress(OnPress press) override { m_press = std::move(press); }
    void setOnLost(std::function<void()> lost) override { m_lost = std::move(lost); }
    void passOn() override;
    bool activateForPress(quint64 window) override;

private:
    void open();
    Result grabAll();
    void ungrabAll();
    void readEvents();
    void typePasteKey();
    unsigned numLockMask() const;

    bool m_opened = false;
    _XDisplay *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    bool m_holding = false;
    unsigned m_keycode = 0;
    unsigned m_numLock = 0;
    bool m_down = false;
    bool m_passPending = false;
    unsigned long m_lastPressTime = 0;
    OnPress m_press;
    std::function<void()> m_lost;
};
