#include "Quelp/panels/InstructionRow.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/ElidedLabel.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "WimbleCore/base/TextCut.h"
#include "WimbleCore/instructions/Templates.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The folder's capsule: caption 2 on the primary colour at 8 %.
class Capsule : public QLabel {
public:
    Capsule(const QString &text, QWidget *parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setContentsMargins(8, 3, 8, 3);
        WBFont::apply(this, TextStyle::caption2);
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::primaryAt(Palette::lookOf(this), 0.08));
        const QRectF box = QRectF(rect());
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.end();
        QLabel::paintEvent(event);
    }
};

// The text's two lines. fitText gives the label the height of the lines it shows and the row
// gives it its width, so it answers the layout's questions from those: asking the wrapped text
// (how tall at this width, how large at least) would lay it out anew at every asking.
class PreviewLabel : public QLabel {
public:
    explicit PreviewLabel(QWidget *parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {minimumWidth(), minimumHeight()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

InstructionRow::InstructionRow(const Instruction &item, bool highlighted, QWidget *parent)
    : QWidget(parent), m_highlighted(highlighted) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 9, 12, 9);
    row->setSpacing(10);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    // A long title ends in an ellipsis within the panel; it never widens the list.
    auto *title = new ElidedLabel(QString(), this);
    m_title = title;
    WBFont::apply(title, TextStyle::body, FontWeight::medium);
    titleRow->addWidget(title);
    m_blanksMark = new QLabel(this);
    m_blanksMark->setAccessibleName(QStringLiteral("Has fill-in blanks"));
    m_blanksMark->hide();
    titleRow->addWidget(m_blanksMark);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);

    // At most two lines of the text, the second one ending in an ellipsis when there is more.
    QLabel *text = new PreviewLabel(this);
    m_text = text;
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->installEventFilter(this);
    WBFont::apply(text, TextStyle::caption);
    WBFont::secondary(text);
    text->setMinimumWidth(1);
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Maximum);
    texts->addWidget(text);
    row->addLayout(texts, 1);

    m_folder = new Capsule(QString(), this);
    row->addWidget(m_folder, 0, Qt::AlignTop);
    setItem(item);
    restyleMark();
}

void InstructionRow::setItem(const Instruction &item) {
    // The same text as before (a list filtered again shares its strings) keeps its mark: looking
    // for blanks reads the whole text, which may be very long.
    const bool sameText = item.text.isSharedWith(m_item.text);
    m_item = item;
    m_title->setText(item.title);
    if (!sameText) {
        m_blanksMark->setHidden(!Templates::regex().match(item.text).hasMatch());
        // Only the text's start is ever laid out: a very long text costs the row what a short
        // one does.
        m_shown = TextCut::withEllipsis(item.text, previewLimit);
        m_shown.replace(u'\n', u' ');
        fitText();
    }
    const auto folder = item.folderName();
    m_folder->setText(folder.value_or(QString()));
    m_folder->setHidden(!folder);
}

bool InstructionRow::showsBlanksMark() const {
    return !m_blanksMark->isHidden();
}

bool InstructionRow::showsFolder() const {
    return !m_folder->isHidden();
}

QLabel *InstructionRow::folderTag() const {
    return showsFolder() ? m_folder : nullptr;
}

// The label is as tall as the lines it shows (one or two), so the row's height never depends on
// how the label would wrap at some other width.
void InstructionRow::fitText() {
    const int width = m_text->width();
    const QString shown = twoLines(m_shown, m_text->font(), width);
    const QFontMetrics metrics(m_text->font());
    const bool oneLine = width <= 0 || metrics.horizontalAdvance(shown) <= width;
    m_text->setText(shown);
    m_text->setFixedHeight((oneLine ? 1 : 2) * metrics.lineSpacing() + 1);
}

namespace {

// The text cut to two lines of `width`, and whether there was more than those two lines hold.
std::pair<QString, bool> cutToTwoLines(const QString &text, const QFont &font, int width) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {text, false};
    }
    first.setLineWidth(width);
    const int rest = first.textStart() + first.textLength();
    layout.endLayout();
    if (rest >= text.size())
        return {text, false};
    const QString tail = text.mid(rest);
    const QString second = QFontMetrics(font).elidedText(tail, Qt::ElideRight, width);
    return {text.left(rest) + second, second != tail};
}

} // namespace

QString InstructionRow::twoLines(const QString &text, const QFont &font, int width) {
    if (width <= 0)
        return text;
    // Laying out costs every letter given, and most texts fill two lines long before their
    // end: first only as many letters as three lines of average ones hold. When those are more
    // than two lines, the two lines and their cut are the whole text's; otherwise the whole text
    // is laid out.
    const qsizetype enough =
        3 * qsizetype(width) / std::max(1, QFontMetrics(font).averageCharWidth());
    if (text.size() > enough) {
        const auto [cut, more] = cutToTwoLines(text.left(enough), font, width);
        if (more)
            return cut;
    }
    return cutToTwoLines(text, font, width).first;
}

bool InstructionRow::eventFilter(QObject *watched, QEvent *event) {
    // The cut follows the text's own width, once the row's layout has given it one.
    if (watched == m_text && event->type() == QEvent::Resize)
        fitText();
    return QWidget::eventFilter(watched, event);
}

void InstructionRow::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void InstructionRow::restyleMark() {
    const Look look = Palette::lookOf(this);
    // Two lines of the text at the current text size.
    fitText();
    const int size = int(WBFont::pointSize(TextStyle::caption, look.scale) * 1.3);
    m_blanksMark->setPixmap(Symbols::pixmap(QStringLiteral("rectangle.and.pencil.and.ellipsis"),
                                            Palette::secondaryText(look), size,
                                            devicePixelRatioF()));
}

bool InstructionRow::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        restyleMark();
    return QWidget::event(event);
}

void InstructionRow::paintEvent(QPaintEvent *) {
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Accent::textColor(Palette::lookOf(this));
    fill.setAlphaF(float(highlightOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

void InstructionRow::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(m_item);
    QWidget::mouseReleaseEvent(event);
}
