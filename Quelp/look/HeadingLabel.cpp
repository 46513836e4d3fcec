/*
 * Gives assistive tools a heading interface for each HeadingLabel. The first label constructed
 * installs a factory with Qt's accessibility layer, which calls it with a class name and an object
 * when an interface is wanted. For other classes the factory returns null, which leaves them to
 * the other factories.
 */
#include "Quelp/look/HeadingLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The label's text as its name, with the heading role; no children.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override {
        // An accessible name set on the label wins over its text.
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<QLabel *>(widget())->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
    // These three overrides must agree: a heading is a leaf, even if the label has child widgets.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className == QLatin1String("HeadingLabel"))
        if (auto *label = qobject_cast<HeadingLabel *>(object))
            return new HeadingAccessible(label);
    return nullptr;
}

} // namespace

HeadingLabel::HeadingLabel(const QString &text) : QLabel(text) {
    // The static initialiser runs once per process, however many labels are made.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText);
}
