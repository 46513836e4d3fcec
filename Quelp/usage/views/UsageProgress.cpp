/*
 * Draws a learned limit as a rounded bar with a wrapped line of text below it.
 * UsageProgress::set() passes a model to both; UsageBar::set() stores it and either jumps or
 * animates m_shown, the value that paintEvent() draws. A negative m_shown means that no value has
 * been shown yet. Screen readers get their texts from the stored model, through a factory
 * registered when the first bar is made.
 */
#include "Quelp/usage/views/UsageProgress.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBAnimation.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/usage/views/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int barHeight = 6;

// Presents the bar as a progress bar without children. Its texts are read from the bar's model at
// each request, so they already tell the final value while the drawn one is still moving.
class UsageBarAccessible : public QAccessibleWidget {
public:
    explicit UsageBarAccessible(UsageBar *bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const UsageBarModel &model = static_cast<UsageBar *>(widget())->model();
        switch (t) {
        case QAccessible::Name:
            return model.accessibleName;
        case QAccessible::Value:
        case QAccessible::Description:
            return model.accessibleValue;
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // The class name check is what makes the cast below valid. For other classes the null result
    // lets Qt go on to its other factories.
    if (className == QLatin1String("UsageBar") && object && object->isWidgetType())
        return new UsageBarAccessible(static_cast<UsageBar *>(object));
    return nullptr;
}

} // namespace

void UsageBar::installAccessibility() {
    // A static local is initialised once, so later bars don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

UsageBar::UsageBar(QWidget *parent) : QWidget(parent) {
    installAccessibility();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize UsageBar::sizeHint() const {
    return {120, barHeight};
}

void UsageBar::set(const UsageBarModel &model) {
    // Both comparisons need the old model, so they come before it is replaced. The test for a
    // negative m_shown makes a first value of 0 count as a change even if the stored value is 0
    // already.
    const bool valueChanged = model.value != m_model.value || m_shown < 0;
    const bool textChanged = model.accessibleValue != m_model.accessibleValue;
    m_model = model;
    if (valueChanged) {
        // The first value, or one that arrives while the bar isn't visible, is set at once, as
        // there is no movement to show.
        if (m_shown < 0 || !isVisible())
            setShown(model.value);
        else
            WBAnimation::animate(this, this, "shown", model.value);
    }
    if (textChanged && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    // The level can change while the value stays the same, and the fill colour depends on it, so a
    // repaint is asked for either way.
    update();
}

void UsageBar::setShown(double value) {
    m_shown = value;
    update();
}

QColor UsageBar::fill() const {
    return Theme::color(m_model.level, Palette::lookOf(this));
}

void UsageBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look look = Palette::lookOf(this);
    // The track is centred when the widget is taller than the bar: at a height of 10 it starts at
    // 2.
    const QRectF track(0, (height() - barHeight) / 2.0, width(), barHeight);
    const qreal radius = barHeight / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::primaryAt(look, look.highContrast ? 0.25 : 0.1));
    painter.drawRoundedRect(track, radius, radius);
    // Before anything has been shown the model's own value is drawn. The clamp keeps the fill
    // inside the track whatever value the property was given.
    const double value = std::clamp(m_shown < 0 ? m_model.value : m_shown, 0.0, 1.0);
    if (value <= 0)
        return;
    QRectF filled = track;
    // The fill is never narrower than it is high, so its ends stay round: on a track 120 wide,
    // 0.01 would give 1.2 pixels and is raised to 6.
    filled.setWidth(std::max(track.height(), track.width() * value));
    painter.setBrush(fill());
    painter.drawRoundedRect(filled, radius, radius);
}

UsageProgress::UsageProgress(const UsageBarModel &model, bool compact, QWidget *parent)
    : QWidget(parent), m_bar(new UsageBar(this)), m_line(RichLabel::plain(model.line, this)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_bar);
    WBFont::apply(m_line, compact ? TextStyle::caption : TextStyle::callout, FontWeight::regular);
    m_line->setWordWrap(true);
    column->addWidget(m_line);
    set(model);
}

// The constructor ends with this call too, so a new bar and an updated one take the same path.
void UsageProgress::set(const UsageBarModel &model) {
    m_bar->set(model);
    m_line->setText(model.line);
}
