#pragma once

#include "WimbleCore/look/DesktopSettingsGuide.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class DesktopSettings;
class QLabel;
class QPushButton;
class StatusDot;

// Why Quelp needs the desktop's accessibility service, what it looks at, whether it is on, and
// "Open Settings" while it is not. Checks again every second while shown.
class AccessibilityExplainer : public QWidget {
    Q_OBJECT
public:
    // `trusted`: the platform's answer (the accessibility bus is up and enabled, and the X
    // server can type for us).
    AccessibilityExplainer(DesktopSettingsGuide guide, std::function<bool()> trusted,
                           DesktopSettings &settings, QWidget *parent = nullptr);

    bool allowed() const { return m_allowed; }
    bool checking() const { return m_timer.isActive(); }
    static constexpr int checkMs = 1000;

signals:
    // A check found the answer changed (the user gave or took away the permission).
    void allowedChanged(bool allowed);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    void check();
    void showState();

    DesktopSettingsGuide m_guide;
    std::function<bool()> m_trusted;
    DesktopSettings &m_settings;
    bool m_allowed;
    QTimer m_timer;
    QLabel *m_symbol;
    QLabel *m_explanation;
    QLabel *m_reassurance;
    StatusDot *m_dot;
    QPushButton *m_open;
    QLabel *m_steps;
};
