#pragma once

#include <QFrame>

class QVBoxLayout;

// The rounded, faintly filled box that groups a block of content: a column with 12 points
// between its pieces and 16 points of padding, as wide as it is offered. Under high contrast
// the faint fill (4.5 %) gives way to a clear 1-point outline at 60 %.
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);

    // Adds a piece of content below the others.
    void add(QWidget *widget);
    QVBoxLayout *column() const { return m_column; }

    struct Style {
        double fillOpacity;
        double borderOpacity;
    };
    static Style styleFor(bool highContrast);
    static constexpr qreal radius = 16;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QVBoxLayout *m_column;
};
