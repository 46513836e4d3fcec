#include "Quelp/look/AccessibleHeading.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QTextDocumentFragment>

namespace {

constexpr const char *headingProperty = "quelpHeading";

// The label's own text as one element with the heading role; no children.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QLabel *label() const { return static_cast<QLabel *>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        if (!label()->accessibleName().isEmpty())
            return label()->accessibleName();
        // A rich-text heading is read as its words, without the markup.
        return label()->textFormat() == Qt::PlainText
                   ? label()->text()
                   : QTextDocumentFragment::fromHtml(label()->text()).toPlainText();
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className != QLatin1String("QLabel") || !object || !object->isWidgetType())
        return nullptr;
    if (!object->property(headingProperty).toBool())
        return nullptr;
    return new HeadingAccessible(static_cast<QLabel *>(object));
}

} // namespace

namespace AccessibleHeading {

void mark(QLabel *label) {
    // Factories installed later are asked first, so ours comes before the widgets' own.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    label->setProperty(headingProperty, true);
    // Setting a label's text may already have made its plain interface (when assistive tools
    // listen); drop that one so that the next question gets ours.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(label);
        made && made->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool marked(const QLabel *label) {
    return label->property(headingProperty).toBool();
}

} // namespace AccessibleHeading
