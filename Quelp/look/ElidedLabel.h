#pragma once

#include <QLabel>

// One line of plain text that ends in an ellipsis when it is given less width than it needs,
// so that one long text never widens its row or its window.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
