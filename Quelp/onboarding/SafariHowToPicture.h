#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

// A drawing, made of widgets, of the three things the user clicks in Safari while connecting
// its add-on: the tick box in the Extensions settings, the button on the page the add-on
// opens and the button in Safari's permission message. Side by side when they fit, stacked
// otherwise. It only draws.
class SafariHowToPicture : public QWidget {
    Q_OBJECT
public:
    explicit SafariHowToPicture(QWidget *parent = nullptr);

    static QString permissionQuestion();
    static QString spoken();
    // Side by side needs every panel at its natural width (at least 200) and two 12-point gaps.
    static bool sideBySide(int available, const QList<int> &naturalWidths);
    bool isSideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *panel(int number, const QString &caption, QWidget *drawing);
    void arrange(int width);
    void colour();

    QBoxLayout *m_layout;
    QList<QWidget *> m_panels;
    QList<QLabel *> m_badges;
    QLabel *m_tick = nullptr;
    QLabel *m_icon = nullptr;
    QList<QLabel *> m_buttons; // the two outlined buttons, 0 filled, 1 tinted
};
