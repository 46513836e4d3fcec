/*
 * Turns an ordinary QLabel into a heading by a dynamic property, with no subclass needed. mark
 * installs the factory on its first call and sets the property; the factory reads it back through
 * marked when Qt wants an interface for the label.
 */
#include "Quelp/look/HeadingRole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

const char *headingProperty = "wbHeading";

// The label's text as its name, with the heading role; no children.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<QLabel *>(widget())->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Qt walks up the base classes when nothing answers for an object's own class, so a marked
    // subclass of QLabel can get here under this name as well.
    if (className != QLatin1String("QLabel"))
        return nullptr;
    auto *label = qobject_cast<QLabel *>(object);
    // Null for an unmarked label lets Qt go on to its usual interface; without the test every
    // QLabel would be read as a heading.
    return label && HeadingRole::marked(label) ? new HeadingAccessible(label) : nullptr;
}

} // namespace

namespace HeadingRole {

void mark(QLabel *label) {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    label->setProperty(headingProperty, true);
}

bool marked(const QLabel *label) {
    // A label that was never marked has no such property, and the invalid QVariant reads as false.
    return label->property(headingProperty).toBool();
}

} // namespace HeadingRole
