#pragma once

#include <QPushButton>

// The panels' button: `primary` filled with the accent fill colour and white text, `secondary`
// bordered in the window's button colour. The desktop has no glass material, so a button that
// sits on a panel surface (`onGlass`) looks the same as any other; the flag is kept for callers.
// A button may lead with a symbol (drawn in the title's colour) and stand taller than its text
// needs (the set-up views' large buttons).
class WBButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { primary, secondary };

    WBButton(const QString &text, Kind kind, bool onGlass = false, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool onGlass() const { return m_onGlass; }
    QSize sizeHint() const override;

    // A symbol of the table (Symbols) before the title; empty for none.
    void setSymbol(const QString &name);
    QString symbol() const { return m_symbol; }
    // Points added above and below the title.
    void setExtraPadding(int points);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    Kind m_kind;
    bool m_onGlass;
    QString m_symbol;
    int m_extraPadding = 0;
};
