#pragma once

#include <QWidget>

class QLabel;

// A symbol and a sentence beside it, both in the accent text colour ("checkmark.circle.fill"
// before "Great, you're all set."). The sentence is the program's own; its colour follows the
// look of the root the line is in.
class SymbolLine : public QWidget {
    Q_OBJECT
public:
    SymbolLine(const QString &symbol, const QString &text, QWidget *parent = nullptr);

    QString text() const;
    QLabel *label() const { return m_text; }

protected:
    bool event(QEvent *event) override;

private:
    void paintSymbol();

    QString m_symbol;
    QLabel *m_icon;
    QLabel *m_text;
};
