#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

// A row of joined segments, each a title (after a symbol, when it has one) standing for one value;
// at most one is chosen, and none when the bound value matches no segment. Choosing one reports its
// value.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString title;
        QString symbol;
        QString value;
    };

    SegmentedPicker(QList<Segment> segments, QWidget *parent = nullptr);

    // Shows `value` as chosen (none when no segment has it), without reporting.
    void setValue(const QString &value);
    QString value() const { return m_value; }
    QList<QAbstractButton *> buttons() const { return m_buttons; }

signals:
    void picked(const QString &value);

private:
    QList<Segment> m_segments;
    QList<QAbstractButton *> m_buttons;
    QString m_value;
};
