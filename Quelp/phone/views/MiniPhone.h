#pragma once

#include <QWidget>

class QVBoxLayout;

// A small drawn phone, 96 by 150 points, with a mock screen: its content in a column at the top,
// on the text-background colour, inside a rounded outline in the primary colour.
class MiniPhone : public QWidget {
    Q_OBJECT
public:
    explicit MiniPhone(QWidget *parent = nullptr);

    // The screen's column (centred, 6 points apart, 8 points inside the outline).
    QVBoxLayout *screen() const { return m_screen; }
    QSize sizeHint() const override { return {m_width, m_height}; }
    static constexpr int m_width = 96;
    static constexpr int m_height = 150;
    static constexpr qreal radius = 16;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_screen;
};
