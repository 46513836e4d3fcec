#pragma once

#include "Quelp/phone/views/ChannelNameBox.h"

#include <QWidget>

class Prefs;
class QHBoxLayout;
class QrTile;

// The older ntfy set-up on an Android phone: the code that subscribes ntfy to the channel, the
// two steps and the fallback beside it, then the channel name box. The code follows the channel
// name.
class AndroidSteps : public QWidget {
    Q_OBJECT
public:
    AndroidSteps(Prefs &prefs, ChannelNameBox::Tools tools, QWidget *parent = nullptr);

    // Absent when the code could not be made.
    QrTile *subscribeCode() const { return m_code; }
    // What the code holds.
    QString codeText() const { return m_codeText; }
    ChannelNameBox *channelNameBox() const { return m_box; }

private:
    void showCode();

    Prefs &m_prefs;
    QHBoxLayout *m_row;
    QrTile *m_code = nullptr;
    QString m_codeText;
    ChannelNameBox *m_box;
};
