#pragma once

#include <QFrame>

// A rounded box faintly filled with one colour (8 %): orange for the things to try, the accent
// text colour for the channel name. Its content goes in a layout the caller sets.
class TintedPanel : public QFrame {
    Q_OBJECT
public:
    enum class Tint { orange, accent };

    TintedPanel(Tint tint, qreal radius, QWidget *parent = nullptr);
    // The things to try after a test: an orange panel with a semibold heading and marked lines.
    static TintedPanel *fixIt(const QString &heading, const QStringList &markedLines,
                              QWidget *parent);

    Tint tint() const { return m_tint; }
    // The fill for the look of the root the panel is in.
    QColor fill() const;
    static constexpr double opacity = 0.08;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tint m_tint;
    qreal m_radius;
};
