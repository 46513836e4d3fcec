#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class Prefs;
class QLabel;
class QPushButton;
class WBButton;

// The older ntfy set-up's channel name (the push topic) in large monospaced type, with Copy, and
// with a switch to a new, easier name when the stored one is from an earlier version. Shows the
// stored topic without the white space around it and follows it as it changes.
class ChannelNameBox : public QWidget {
    Q_OBJECT
public:
    // What the box needs beyond the settings: the clipboard, and a one-shot timer on the main
    // thread (the 2-second reset of "Copied"); tests hand in a clock of their own.
    struct Tools {
        std::function<void(const QString &text)> copy;
        std::function<void(int ms, QObject *context, std::function<void()> work)> later;
    };
    // The desktop's clipboard (the text alone, as plain text) and Qt's single-shot timer.
    static Tools systemTools();
    static constexpr int copiedMs = 2000;

    ChannelNameBox(Prefs &prefs, Tools tools, QWidget *parent = nullptr);

    bool copied() const { return m_copied; }
    QLabel *topicLabel() const { return m_topic; }
    QPushButton *copyButton() const;
    // Present while the warning row shows.
    QPushButton *switchButton() const;
    QWidget *warningRow() const { return m_warning; }

private:
    void showTopic();
    void copyTopic();
    void setCopied(bool copied);

    Prefs &m_prefs;
    Tools m_tools;
    bool m_copied = false;
    QLabel *m_topic;
    WBButton *m_copy;
    QWidget *m_warning;
    WBButton *m_switch;
};
