#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <functional>

// The popover: a frameless popup that holds the popover menu, placed under (or above) the tray
// icon, or at the pointer when the tray host does not say where its icon is, and kept on the
// screen. A click outside closes it, as the popup's own behaviour.
class PopoverPanel : public QWidget {
    Q_OBJECT
public:
    explicit PopoverPanel(QWidget *content, QWidget *parent = nullptr);

    // Where a panel of `size` goes for an icon at `icon` (empty: unknown, use `pointer`) on a
    // screen whose free area is `screen`: centred under the icon, above it when the icon sits
    // at the bottom, always inside the screen.
    static QRect place(const QRect &icon, const QPoint &pointer, const QRect &screen,
                       const QSize &size);

    void openAt(const QRect &icon, const QPoint &pointer);
    QWidget *content() const { return m_content; }
    // Lets assistive tools read the open popover as a window of the program. Before the first
    // window shows: they keep the application's entry they first read.
    static void installAccessibility();
    // Milliseconds since it last closed; large when it never did.
    qint64 sinceClosed() const;

signals:
    void opened();
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_content;
    QElapsedTimer m_closedAt;
};
