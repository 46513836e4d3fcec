/*
 * Builds three numbered panels once, in the constructor, and after that only rearranges and
 * recolours them. Two paths keep the picture current. A resize goes through arrange(), which
 * measures the panels and picks a row or a column. A look change or a show goes through colour(),
 * which redraws the badges, the tick and the icon. The constructor makes no pixmaps, so those
 * labels get their pictures with the first show event.
 */
#include "Quelp/onboarding/SafariHowToPicture.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

// The add-on's files among the resources live in the browsers module's library.
static void loadAddonResources() {
    // The macro declares an external function, so it has to be used outside any namespace. That is
    // why this helper is a file-level static and not in the unnamed namespace below.
    Q_INIT_RESOURCE(chromeaddon);
}

namespace {

constexpr int gap = 12;
constexpr int minimumPanel = 200;

// The rounded window-coloured surface each drawing sits on.
class Surface : public QWidget {
public:
    explicit Surface(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override {
        const Look look = Palette::lookOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-point inset puts the middle of the 1-wide line half a point inside the widget,
        // so the line covers 0 to 1 and its outer half is not clipped.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(path, Palette::windowBackground(look));
        QColor line = Palette::secondaryText(look);
        line.setAlphaF(0.35f);
        painter.setPen(QPen(line, 1));
        painter.drawPath(path);
    }
};

// A label drawn on a rounded rectangle and outlined, as the thing to click.
class Outlined : public QLabel {
public:
    Outlined(const QString &text, bool filled, QWidget *parent)
        : QLabel(text, parent), m_filled(filled) {
        setTextFormat(Qt::PlainText);
        // The margins count towards the label's size hint, so the button grows around its text and
        // the thick outline stays clear of the letters.
        setContentsMargins(8, 4, 8, 4);
        // Maximum makes the size hint the widest the button may get, so a layout can't stretch it
        // across its panel.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        const Look look = Palette::lookOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The inset is half of the 2.5 pen used below, which keeps the whole outline inside the
        // widget.
        path.addRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 6, 6);
        QColor fill = m_filled ? Accent::fillColor(look) : Accent::textColor(look);
        // Unfilled buttons get the accent's text colour at 18 percent, a tint light enough for
        // ordinary text to be read on it.
        if (!m_filled)
            fill.setAlphaF(0.18f);
        painter.fillPath(path, fill);
        QColor outline = Accent::textColor(look);
        outline.setAlphaF(0.6f);
        painter.setPen(QPen(outline, 2.5));
        painter.drawPath(path);
        // This painter must be finished before QLabel opens its own, because a widget can have
        // only one active painter. QLabel then draws the text over the fill.
        painter.end();
        QLabel::paintEvent(event);
    }

private:
    bool m_filled;
};

QLabel *text(const QString &value, TextStyle style, QWidget *parent,
             std::optional<FontWeight> weight = std::nullopt) {
    QLabel *label = RichLabel::plain(value, parent);
    WBFont::apply(label, style, weight);
    return label;
}

} // namespace

SafariHowToPicture::SafariHowToPicture(QWidget *parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::TopToBottom, this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(gap);

    auto *first = new QWidget(this);
    auto *row = new QHBoxLayout(first);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_tick = new QLabel(first);
    m_tick->setContentsMargins(3, 3, 3, 3);
    m_icon = new QLabel(first);
    m_icon->setFixedSize(22, 22);
    row->addWidget(m_tick);
    row->addWidget(m_icon);
    row->addWidget(text(QStringLiteral("Quelp"), TextStyle::callout, first, FontWeight::semibold));
    row->addStretch(1);

    // The button starts as a child of the whole picture; panel() moves it, like the other two
    // drawings, onto its surface.
    auto *connect = new Outlined(QStringLiteral("Connect Claude, ChatGPT and Gemini"), true, this);
    WBFont::apply(connect, TextStyle::caption, FontWeight::semibold);

    auto *third = new QWidget(this);
    auto *message = new QVBoxLayout(third);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(6);
    QLabel *question = text(permissionQuestion(), TextStyle::caption, third);
    question->setWordWrap(true);
    message->addWidget(question);
    auto *allow = new Outlined(QStringLiteral("Always Allow on These Websites"), false, third);
    WBFont::apply(allow, TextStyle::caption, FontWeight::semibold);
    message->addWidget(allow, 0, Qt::AlignLeft);
    // The order matters: colour() takes entry 0 as the filled button and turns its text white.
    m_buttons = {connect, allow};

    // A braced list is evaluated from left to right, so the panel() calls append their badges in
    // the order 1, 2, 3. colour() relies on that, since it works out each number from the badge's
    // position.
    m_panels = {panel(1, QStringLiteral("Safari Settings \u2192 Extensions"), first),
                panel(2, QStringLiteral("The page that opens"), connect),
                panel(3, QStringLiteral("Safari's message"), third)};
    // Top alignment lets each panel keep its own height in a row, where a shorter one would
    // otherwise be stretched to match the tallest.
    for (QWidget *one : m_panels)
        m_layout->addWidget(one, 0, Qt::AlignTop);
    setAccessibleName(spoken());
    setFocusPolicy(Qt::NoFocus);
}

// Wraps a drawing in a panel, with the badge and caption above and the surface below, and takes
// the drawing over by giving it a new parent. Each call also adds one badge to m_badges, so calls
// must come in the order of their numbers.
QWidget *SafariHowToPicture::panel(int number, const QString &caption, QWidget *drawing) {
    auto *one = new QWidget(this);
    one->setMinimumWidth(minimumPanel);
    auto *column = new QVBoxLayout(one);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    // The text set here lasts until colour() calls setPixmap, which replaces a label's text. The
    // font stays on the label and is used to draw the digit into the pixmap.
    QLabel *badge = text(QString::number(number), TextStyle::caption, one, FontWeight::bold);
    badge->setFixedSize(20, 20);
    badge->setAlignment(Qt::AlignCenter);
    m_badges.append(badge);
    QLabel *title = text(caption, TextStyle::caption, one);
    WBFont::secondary(title);
    header->addWidget(badge);
    header->addWidget(title, 1);
    column->addLayout(header);
    auto *surface = new Surface(one);
    auto *inside = new QVBoxLayout(surface);
    inside->setContentsMargins(10, 10, 10, 10);
    drawing->setParent(surface);
    inside->addWidget(drawing, 0, Qt::AlignLeft);
    column->addWidget(surface);
    return one;
}

QString SafariHowToPicture::permissionQuestion() {
    return QStringLiteral("\u201cQuelp\u201d would like to access claude.ai, chatgpt.com, and "
                          "gemini.google.com.");
}

QString SafariHowToPicture::spoken() {
    return QStringLiteral("Picture: in Safari's Extensions settings, tick the box next to Quelp. "
                          "On the page that opens, click Connect Claude, ChatGPT and Gemini. "
                          "Then, in Safari's message, click Always Allow on These Websites.");
}

bool SafariHowToPicture::sideBySide(int available, const QList<int> &naturalWidths) {
    // Panels of 180, 240 and 260 need 24 for the gaps plus 200 + 240 + 260, so 724 in all: they
    // fit in 724 but not in 723. For an empty list the max keeps the number of gaps at 0 instead
    // of -1.
    int total = gap * int(std::max<qsizetype>(0, naturalWidths.size() - 1));
    for (int width : naturalWidths)
        total += std::max(width, minimumPanel);
    return total <= available;
}

bool SafariHowToPicture::isSideBySide() const {
    // The layout's direction is the only record of the arrangement, so there is no separate flag
    // to keep in step. It is top to bottom until arrange() finds enough room.
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void SafariHowToPicture::arrange(int width) {
    QList<int> natural;
    // Measures the panels and not the layout, so the result doesn't depend on the current
    // direction and can't flip back and forth at one width. These hints leave out the minimum
    // width, which sideBySide() applies itself.
    for (QWidget *one : m_panels)
        natural.append(one->sizeHint().width());
    const auto direction =
        sideBySide(width, natural) ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Touching the layout only on a real change matters because updateGeometry() can lead to
    // another resize, which comes back here and then finds nothing to do.
    if (m_layout->direction() != direction) {
        m_layout->setDirection(direction);
        updateGeometry();
    }
}

void SafariHowToPicture::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange(width());
}

void SafariHowToPicture::colour() {
    const Look look = Palette::lookOf(this);
    const QColor accent = Accent::textColor(look);
    for (QLabel *badge : m_badges) {
        // The pixmap is made in device pixels but drawn in points: at a ratio of 2 it holds 40 ×
        // 40 pixels, and the painter still works in 20 × 20.
        QPixmap circle(QSize(20, 20) * devicePixelRatioF());
        circle.setDevicePixelRatio(devicePixelRatioF());
        // A new pixmap's contents are undefined, so the corners outside the circle have to be
        // cleared first.
        circle.fill(Qt::transparent);
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(accent);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(0, 0, 20, 20));
        // The circle was drawn without a pen, but text is drawn with the pen, so the digit needs
        // one set again.
        painter.setPen(Qt::white);
        painter.setFont(badge->font());
        painter.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter,
                         QString::number(m_badges.indexOf(badge) + 1));
        painter.end();
        badge->setPixmap(circle);
    }
    // Turns points into pixels at 96 per inch, where 72 points make an inch: 15 points would give
    // 20 pixels. The fraction is cut off.
    const int tickSize = int(WBFont::pointSize(TextStyle::title3, 1.0) * 4 / 3);
    m_tick->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.square.fill"), accent, tickSize,
                                      devicePixelRatioF()));
    loadAddonResources();
    QPixmap icon(QStringLiteral(":/chrome-extension/icons/frog128.png"));
    // Without the add-on's icon the application's own is used; if that is empty too, the label is
    // hidden and leaves no gap before the name.
    if (icon.isNull())
        icon = QApplication::windowIcon().pixmap(44);
    m_icon->setVisible(!icon.isNull());
    m_icon->setPixmap(icon.scaled(QSize(22, 22) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation));
    // QLabel draws its text in the WindowText colour. Starting from the button's present palette
    // changes that one role and leaves the others alone.
    QPalette filled = m_buttons[0]->palette();
    filled.setColor(QPalette::WindowText, Qt::white);
    m_buttons[0]->setPalette(filled);
}

bool SafariHowToPicture::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    // A show is handled as well as a look change because it brings the first pixmaps, and the
    // screen's pixel ratio may differ from the last time.
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show)
        colour();
    return handled;
}
