#pragma once

#include <QAbstractButton>

// A plain text button in the accent text colour and the caption style, with the pointing hand
// over it: the usage views' "How this works", "Reset counts…" and service page buttons.
class UsageLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit UsageLinkButton(const QString &title, QWidget *parent = nullptr);

    // The title and the accessibility hint together.
    void set(const QString &title, const QString &hint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
