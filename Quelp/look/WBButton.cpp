/*
 * Measures and paints a push button itself instead of leaving it to the style. sizeHint and
 * paintEvent take the symbol's size and gap from the same two helpers, so the room asked for
 * matches what is drawn. Both read the look afresh on each call, so the setters and the
 * look-change event only have to ask for new geometry and a repaint.
 */
#include "Quelp/look/WBButton.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBRoot.h"

#include <QPainter>
#include <QPainterPath>

WBButton::WBButton(const QString &text, Kind kind, bool onGlass, QWidget *parent)
    : QPushButton(text, parent), m_kind(kind), m_onGlass(onGlass) {
    setCursor(Qt::ArrowCursor);
    // In a dialog a push button is auto-default unless told otherwise, and Return could then press
    // it.
    setAutoDefault(false);
}

bool WBButton::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent()) {
        updateGeometry();
        update();
    }
    return QPushButton::event(event);
}

void WBButton::setSymbol(const QString &name) {
    m_symbol = name;
    updateGeometry();
    update();
}

void WBButton::setExtraPadding(int points) {
    m_extraPadding = points;
    updateGeometry();
    update();
}

namespace {
// The symbol is as tall as the title's line, with a gap after it.
int symbolSize(const QFontMetrics &metrics) {
    return metrics.height();
}
int symbolGap(const QFontMetrics &metrics) {
    return metrics.height() / 3 + 2;
}
} // namespace

QSize WBButton::sizeHint() const {
    const Look look = Palette::lookOf(this);
    const QFontMetrics metrics(font());
    const int padX = look.largeControls() ? 16 : 12;
    const int padY = (look.largeControls() ? 8 : 5) + m_extraPadding;
    int width = metrics.horizontalAdvance(text()) + 2 * padX;
    if (!m_symbol.isEmpty())
        width += symbolSize(metrics) + symbolGap(metrics);
    return {width, metrics.height() + 2 * padY};
}

void WBButton::paintEvent(QPaintEvent *) {
    const Look look = Palette::lookOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = look.largeControls() ? 7 : 6;
    // Half a pixel in on each side, so a one-pixel outline covers whole pixels and is not cut off
    // at the widget's edge.
    QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    const bool pressed = isDown();
    QColor text;
    if (m_kind == Kind::primary) {
        QColor fill = Accent::fillColor(look);
        if (pressed)
            fill = fill.darker(120);
        // Only the fill fades when disabled; the title stays fully white.
        if (!isEnabled())
            fill.setAlphaF(0.45f);
        painter.fillPath(path, fill);
        if (look.highContrast) {
            painter.setPen(QPen(Palette::primaryText(look), 1));
            painter.drawPath(path);
        }
        text = QColor(255, 255, 255);
    } else {
        QColor fill = palette().color(QPalette::Button);
        if (pressed)
            fill = fill.darker(112);
        painter.fillPath(path, fill);
        painter.setPen(QPen(Palette::primaryAt(look, look.highContrast ? 0.8 : 0.22),
                            look.highContrast ? 1.5 : 1.0));
        painter.drawPath(path);
        text = isEnabled() ? Palette::primaryText(look) : Palette::secondaryText(look);
    }
    // The ring only for focus reached by keyboard, as desktops draw it.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // The pen is 2 wide and centred 1.5 inside the edge, so the whole ring stays within the
        // button. The radius shrinks by the same 1 as the shape, which keeps the corners parallel.
        painter.setPen(QPen(Accent::textColor(look), 2));
        painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    painter.setFont(font());
    if (m_symbol.isEmpty()) {
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, this->text());
        return;
    }
    // The symbol and the title as one group, centred.
    const QFontMetrics metrics(font());
    const int side = symbolSize(metrics);
    const int gap = symbolGap(metrics);
    const int width = side + gap + metrics.horizontalAdvance(this->text());
    // In a button 100 wide, a side of 18, a gap of 8 and a title of 40 make a group of 66: the
    // symbol starts at 17 and the title at 17 + 26 = 43.
    const int left = (rect().width() - width) / 2;
    const QRect symbolRect(left, (rect().height() - side) / 2, side, side);
    // Rendered at the screen's pixel ratio, so the symbol stays sharp on scaled displays.
    painter.drawPixmap(symbolRect, Symbols::pixmap(m_symbol, text, side, devicePixelRatioF()));
    painter.setPen(text);
    painter.drawText(QRect(left + side + gap, 0, rect().width() - (left + side + gap), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, this->text());
}
