#pragma once

#include <QWidget>

// The rounded background of a floating panel, holding the panel's content. Solid (the window
// colour with a 1-point outline at 15 %, or 1.5 points at 70 % under high contrast) when the
// look is solid; otherwise translucent with a faint 1-point outline at 8 %. Its window needs a
// translucent background for the see-through part to show. Without a compositor nothing shows
// through, so the surface is square and fills its window.
class PanelSurface : public QWidget {
    Q_OBJECT
public:
    explicit PanelSurface(qreal radius, QWidget *parent = nullptr);

    // The surface's look for a solid and a high-contrast flag, for tests and drawing.
    struct Style {
        bool opaque = true;
        double fillOpacity = 1.0;   // of the window colour
        double borderOpacity = 0.0; // of the primary colour
        double borderWidth = 1.0;
    };
    static Style styleFor(bool solid, bool highContrast);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    qreal m_radius;
};
