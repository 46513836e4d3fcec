/*
 * Builds a row of touching, checkable buttons, one per segment, and keeps their checked states in
 * step with a single value. A click runs setValue() first and emits picked() second, so a listener
 * that reads value() already finds the new choice; setValue() called from outside emits no
 * picked(). m_segments and m_buttons are parallel lists matched by index.
 */
#include "Quelp/phone/views/SegmentedPicker.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBRoot.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// One segment: its place in the row decides which of its corners are rounded.
class SegmentButton : public QAbstractButton {
public:
    SegmentButton(const QString &title, const QString &symbol, bool first, bool last,
                  QWidget *parent)
        : QAbstractButton(parent), m_symbol(symbol), m_first(first), m_last(last) {
        setText(title);
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(title);
    }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // With a font 16 high, the height is 16 + 10 = 26, or 32 with large controls, and a symbol
        // adds 16 + 6 = 22 to the width.
        const int large = Palette::lookOf(this).largeControls() ? 3 : 0;
        return {symbolRoom(metrics) + metrics.horizontalAdvance(text()) + 28,
                metrics.height() + 10 + 2 * large};
    }

protected:
    bool event(QEvent *event) override {
        // The look sets the height through largeControls(), so a change of look must make the
        // layout ask for sizeHint() again.
        if (event->type() == WBRoot::lookChangeEvent())
            updateGeometry();
        return QAbstractButton::event(event);
    }

    void paintEvent(QPaintEvent *) override {
        const Look look = Palette::lookOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a unit in on each side, so that the normal outline, 1 wide and centred on the path,
        // falls inside the widget instead of being clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = 6;
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        // Square off the inner sides, where the segments meet.
        if (!m_first)
            path.addRect(QRectF(box.left(), box.top(), radius, box.height()));
        if (!m_last)
            path.addRect(QRectF(box.right() - radius, box.top(), radius, box.height()));
        // The added rectangles overlap the rounded box, and under the default odd-even rule the
        // overlap would count as outside and leave holes. simplified() then merges the shapes into
        // one outline, so drawPath() draws no lines across the segment.
        path.setFillRule(Qt::WindingFill);
        path = path.simplified();
        const bool chosen = isChecked();
        painter.fillPath(path,
                         chosen ? Accent::fillColor(look) : palette().color(QPalette::Button));
        painter.setPen(QPen(Palette::primaryAt(look, look.highContrast ? 0.8 : 0.22),
                            look.highContrast ? 1.5 : 1.0));
        painter.drawPath(path);
        const QColor ink = chosen ? QColor(Qt::white) : Palette::primaryText(look);
        const QFontMetrics metrics(font());
        const int side = metrics.height();
        // Symbol, gap and title are centred as one group: in a width of 100, a room of 22 and a
        // title of 40 start at (100 - 62) / 2 = 19.
        const int room = symbolRoom(metrics);
        const int whole = room + metrics.horizontalAdvance(text());
        const int left = (width() - whole) / 2;
        if (!m_symbol.isEmpty())
            painter.drawPixmap(QRect(left, (height() - side) / 2, side, side),
                               Symbols::pixmap(m_symbol, ink, side, devicePixelRatioF()));
        painter.setPen(ink);
        painter.drawText(QRect(left + room, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
        // The keyboard's place: a ring inside the segment, in the accent colour (white on the
        // chosen one, which is filled with it).
        if (hasFocus()) {
            const qreal inset = 2.5;
            QPainterPath ring;
            ring.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - 2, radius - 2);
            painter.setPen(QPen(chosen ? QColor(Qt::white) : Accent::textColor(look), 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(ring);
        }
    }

private:
    // The symbol and the gap after it; nothing for a segment of text alone.
    int symbolRoom(const QFontMetrics &metrics) const {
        // Shared by sizeHint() and paintEvent(), so that the room measured and the room drawn
        // agree.
        return m_symbol.isEmpty() ? 0 : metrics.height() + 6;
    }

    QString m_symbol;
    bool m_first;
    bool m_last;
};

} // namespace

SegmentedPicker::SegmentedPicker(QList<Segment> segments, QWidget *parent)
    : QWidget(parent), m_segments(std::move(segments)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const Segment &segment = m_segments[i];
        // A single segment is both first and last, and so keeps all four corners round.
        auto *button = new SegmentButton(segment.title, segment.symbol, i == 0,
                                         i == m_segments.size() - 1, this);
        row->addWidget(button);
        m_buttons.append(button);
        const QString value = segment.value;
        // A checkable button toggles itself before clicked() arrives, so a second click on the
        // chosen segment has just unchecked it. setValue() checks it again, and picked() is
        // emitted for that click too.
        connect(button, &QAbstractButton::clicked, this, [this, value] {
            setValue(value);
            emit picked(value);
        });
    }
}

// Each button is set here because the buttons are not in an exclusive group and would not uncheck
// one another. setChecked() does not emit clicked(), so this cannot loop back into the click
// handler. Segments with equal values would be chosen together.
void SegmentedPicker::setValue(const QString &value) {
    m_value = value;
    for (qsizetype i = 0; i < m_segments.size(); ++i)
        m_buttons[i]->setChecked(m_segments[i].value == value);
}
