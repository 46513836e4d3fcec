/*
 * Paints a rounded, translucent background in orange or the accent colour behind the panel's
 * children. fill() works out the colour on each paint, so it follows the look in force at that
 * moment. fixIt() builds a finished orange panel with a heading and one label per line.
 */
#include "Quelp/phone/views/TintedPanel.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

TintedPanel::TintedPanel(Tint tint, qreal radius, QWidget *parent)
    : QFrame(parent), m_tint(tint), m_radius(radius) {}

QColor TintedPanel::fill() const {
    const Look look = Palette::lookOf(this);
    QColor color = m_tint == Tint::orange ? Palette::orange(look) : Accent::textColor(look);
    // Only the background gets this opacity; the labels are child widgets and paint themselves
    // separately.
    color.setAlphaF(float(opacity));
    return color;
}

void TintedPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, fill());
}

// The lines are read once, while building, so new lines need a new panel. An empty list gives the
// heading alone.
TintedPanel *TintedPanel::fixIt(const QString &heading, const QStringList &markedLines,
                                QWidget *parent) {
    auto *panel = new TintedPanel(TintedPanel::Tint::orange, 10, parent);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *title = RichLabel::plain(heading, panel);
    WBFont::apply(title, TextStyle::callout, FontWeight::semibold);
    column->addWidget(title);
    for (const QString &line : markedLines) {
        auto *label = RichLabel::marked(line, panel);
        WBFont::apply(label, TextStyle::callout);
        column->addWidget(label);
    }
    return panel;
}
