#pragma once

#include "Quelp/phone/views/ChannelNameBox.h"

#include <QWidget>

class NtfySubscribeScreen;
class PictureStep;
class Prefs;

// The older ntfy set-up on an iPhone: get the ntfy app by its App Store code, tap "+", type the
// channel name; then the channel name box. The drawn subscribe screen follows the channel name.
class IPhoneSteps : public QWidget {
    Q_OBJECT
public:
    IPhoneSteps(Prefs &prefs, ChannelNameBox::Tools tools, QWidget *parent = nullptr);

    QList<PictureStep *> steps() const { return m_steps; }
    NtfySubscribeScreen *subscribeScreen() const { return m_subscribe; }
    ChannelNameBox *channelNameBox() const { return m_box; }

private:
    Prefs &m_prefs;
    QList<PictureStep *> m_steps;
    NtfySubscribeScreen *m_subscribe;
    ChannelNameBox *m_box;
};
