#pragma once

#include "Quelp/phone/views/MiniPhone.h"

class QLabel;

// The two drawn screens of the ntfy app that the iPhone steps show: its home screen with the
// "+" button ringed, and the subscribe screen with the channel name typed in and "Subscribe"
// ringed.
class NtfyHomeScreen : public MiniPhone {
    Q_OBJECT
public:
    explicit NtfyHomeScreen(QWidget *parent = nullptr);
};

class NtfySubscribeScreen : public MiniPhone {
    Q_OBJECT
public:
    // `shortTopic`: the channel name as the screen shows it (LegacySetupPresenter::shortTopic).
    explicit NtfySubscribeScreen(const QString &shortTopic, QWidget *parent = nullptr);

    void setTopic(const QString &shortTopic);
    QString topic() const;

private:
    QLabel *m_topic;
};
