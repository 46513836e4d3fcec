/*
 * Shows an on/off state as a symbol beside a caption, and presents the pair to assistive
 * technologies as one element. set stores the state, updates the caption and redraws the symbol;
 * the accessible interface keeps no copy and asks the widget for label and value each time. The
 * symbol is a pixmap with its colour painted in, so event redraws it when the look or the parent
 * changes.
 */
#include "Quelp/look/StatusDot.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// One element for assistive technologies: label and value, no children.
class StatusDotAccessible : public QAccessibleWidget {
public:
    explicit StatusDotAccessible(StatusDot *dot)
        : QAccessibleWidget(dot, QAccessible::StaticText) {}

    // The cast holds because the constructor accepts nothing but a StatusDot.
    StatusDot *dot() const { return static_cast<StatusDot *>(widget()); }
    // The symbol and caption are real child widgets; these three overrides hide them, so the
    // caption is not announced a second time.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return dot()->label();
        case QAccessible::Value:
        case QAccessible::Description:
            // AT-SPI has no text value: the description carries "On" or "Off" to it.
            return dot()->accessibleValue();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

// Qt offers objects of other classes to this factory too; returning null leaves them to the other
// factories and Qt's defaults.
QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className == QLatin1String("StatusDot") && object && object->isWidgetType())
        return new StatusDotAccessible(static_cast<StatusDot *>(object));
    return nullptr;
}

} // namespace

void StatusDot::installAccessibility() {
    // The static local runs the lambda once, so the factory is registered a single time however
    // many dots are created.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

StatusDot::StatusDot(bool on, const QString &label, QWidget *parent)
    : QWidget(parent), m_on(on), m_symbol(new QLabel(this)), m_label(new QLabel(this)) {
    installAccessibility();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addStretch();
    m_label->setTextFormat(Qt::PlainText);
    WBFont::apply(m_label, TextStyle::caption);
    WBFont::secondary(m_label);
    WBFont::apply(m_symbol, TextStyle::caption);
    set(on, label);
}

void StatusDot::set(bool on, const QString &label) {
    m_on = on;
    m_label->setText(label);
    showSymbol();
    // The event is built only while an assistive technology is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

QString StatusDot::label() const {
    return m_label->text();
}

QString StatusDot::accessibleValue() const {
    return m_on ? QStringLiteral("On") : QStringLiteral("Off");
}

void StatusDot::showSymbol() {
    const Look look = Palette::lookOf(this);
    // Taking the size from the caption font's height keeps the symbol in proportion to the text
    // beside it.
    const int size = QFontMetrics(m_symbol->font()).height();
    m_symbol->setPixmap(m_on ? Symbols::pixmap(QStringLiteral("checkmark.circle.fill"),
                                               Accent::textColor(look), size, devicePixelRatioF())
                             : Symbols::pixmap(QStringLiteral("circle"),
                                               Palette::secondaryText(look), size,
                                               devicePixelRatioF()));
}

bool StatusDot::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::ParentChange)
        showSymbol();
    return QWidget::event(event);
}
