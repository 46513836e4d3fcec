#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// A switch labelled by a block of two lines: a first line in the headline style and a second,
// secondary one in the callout style that wraps onto as many lines as it needs. Clicking the
// words flips the switch too.
class ToggleBlock : public QWidget {
    Q_OBJECT
public:
    ToggleBlock(const QString &title, const QString &detail, bool on, QWidget *parent = nullptr);

    QCheckBox *box() const { return m_box; }
    QLabel *detail() const { return m_detail; }
    void setDetail(const QString &text);

signals:
    void toggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *m_box;
    QLabel *m_title;
    QLabel *m_detail;
};
