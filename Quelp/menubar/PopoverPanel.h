#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <functional>

// The popover: a frameless popup that holds the popover menu, placed under (or above) the tray
// icon, or at the pointer when the tray host does not say where its icon is, and kept on the
// screen. A click outside closes it, as the popup's own behaviour.
// In a Wayland session (Quelp's windows go through Xwayland) a popup gets no keyboard and the
// pointer position is stale once the pointer is over a native window: there the panel is a
// frameless window that the window manager gives the keyboard, it closes when it loses focus,
// and without the icon's place it sits at the panel's edge, at the tray's end.
class PopoverPanel : public QWidget {
    Q_OBJECT
public:
    enum class Kind { popup, focusedWindow };
    explicit PopoverPanel(QWidget *content, QWidget *parent = nullptr, Kind kind = Kind::popup);

    // Where a panel of `size` goes for an icon at `icon` (empty: unknown, use `pointer`) on a
    // screen whose free area is `screen`: centred under the icon, above it when the icon sits
    // at the bottom, always inside the screen.
    static QRect place(const QRect &icon, const QPoint &pointer, const QRect &screen,
                       const QSize &size);

    // Where a panel of `size` goes when neither the icon nor the pointer is known: at the edge
    // where the desktop's panel takes room (`full` less `available`; the top when none does),
    // at its right end, where trays sit on GNOME and KDE.
    static QRect placeAtPanel(const QRect &full, const QRect &available, const QSize &size);

    void openAt(const QRect &icon, const QPoint &pointer);
    // In a focused window: at the icon when its place is known, else at the panel's edge.
    void openAtIcon(const QRect &icon);
    Kind kind() const { return m_kind; }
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
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPlaced(const QRect &geometry);

    QWidget *m_content;
    Kind m_kind;
    QElapsedTimer m_closedAt;
};
