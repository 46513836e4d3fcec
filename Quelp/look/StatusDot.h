#pragma once

#include <QWidget>

class QLabel;

// A one-line on/off indicator: a check mark in the accent colour or an empty circle, and a
// short label in the caption style. Assistive technologies meet it as one element: its name is
// the label and its value "On" or "Off".
class StatusDot : public QWidget {
    Q_OBJECT
public:
    StatusDot(bool on, const QString &label, QWidget *parent = nullptr);

    void set(bool on, const QString &label);
    bool isOn() const { return m_on; }
    QString label() const;
    // "On" or "Off".
    QString accessibleValue() const;

    // Registers the accessible form once per process (called by the constructor).
    static void installAccessibility();

protected:
    bool event(QEvent *event) override;

private:
    void showSymbol();

    bool m_on;
    QLabel *m_symbol;
    QLabel *m_label;
};
