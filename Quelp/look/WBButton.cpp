#include "Quelp/look/WBButton.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBRoot.h"

#include <QPainter>
#include <QPainterPath>

WBButton::WBButton(const QString &text, Kind kind, bool onGlass, QWidget *parent)
    : QPushButton(text, parent), m_kind(kind), m_onGlass(onGlass) {
    setCursor(Qt::ArrowCursor);
    setAutoDefault(false);
}

bool WBButton::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent()) {
        updateGeometry();
        update();
    }
    return QPushButton::event(event);
}

QSize WBButton::sizeHint() const {
    const Look look = Palette::lookOf(this);
    const QFontMetrics metrics(font());
    const int padX = look.largeControls() ? 16 : 12;
    const int padY = look.largeControls() ? 8 : 5;
    return {metrics.horizontalAdvance(text()) + 2 * padX, metrics.height() + 2 * padY};
}

void WBButton::paintEvent(QPaintEvent *) {
    const Look look = Palette::lookOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = look.largeControls() ? 7 : 6;
    QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    const bool pressed = isDown();
    QColor text;
    if (m_kind == Kind::primary) {
        QColor fill = Accent::fillColor(look);
        if (pressed)
            fill = fill.darker(120);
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
        painter.setPen(QPen(Accent::textColor(look), 2));
        painter.drawRoundedRect(shape.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}
