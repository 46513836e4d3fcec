#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>
#include <functional>

// A frameless window kept above the others, on every desktop, that takes the keyboard when
// shown and reports when it loses it. Dragging its background moves it. Hiding only hides it;
// it is never destroyed while the program runs. The quick-paste panel and Paste Guard's warning
// are built on it: the caller sets the content and `onResign`.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    // Brings a window of ours forward for the window manager; the quick panel passes one that
    // names the hot key's press, so that focus-stealing prevention lets the panel have the
    // keyboard. Unset: Qt's own activation alone.
    using Activate = std::function<void(quint64 window)>;

    explicit FloatingPanel(QSize size, QWidget *parent = nullptr);

    // Runs when the panel stops being the active window.
    std::function<void()> onResign;
    Activate activate;

    // The content fills the panel.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Places the panel (centred across, its centre at `heightShare` of the screen's free height
    // from the bottom) on the screen with the pointer, then shows it and gives it the keyboard.
    void showCentered(double heightShare = defaultHeightShare);
    // Where the panel goes on a screen's free area.
    static QPoint centeredOrigin(const QRect &available, QSize size, double heightShare);

    static constexpr double defaultHeightShare = 0.62;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QWidget *m_content = nullptr;
    QPoint m_dragFrom;
};
