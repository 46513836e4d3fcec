#pragma once

#include <QTimer>
#include <QWidget>

// The small progress spinner: an arc that turns while the spinner is on screen (its timer runs
// from show to hide) and stands still when the desktop reduces motion.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool turning() const { return m_timer.isActive(); }
    static constexpr int frameMs = 80;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
