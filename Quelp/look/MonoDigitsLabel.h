#pragma once

#include <QLabel>
#include <QList>
#include <QTextLayout>

// A label of plain text whose digits each take one cell as wide as the font's widest digit, so
// that numbers of the same digit count are as wide as each other in any font (many fonts,
// the GNOME desktop's own among them, draw a "1" narrower than a "0"). Other characters keep
// their own widths. It wraps at word boundaries like a word-wrapping QLabel.
class MonoDigitsLabel : public QLabel {
    Q_OBJECT
public:
    explicit MonoDigitsLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // The width of a digit's cell in `font`.
    static qreal cellWidth(const QFont &font);
    // The spacing that widens every digit of `text` to its cell; nothing for other characters.
    static QList<QTextLayout::FormatRange> digitFormats(const QString &text, const QFont &font);
    // The width `text` takes on one line with its digits in cells.
    static qreal lineWidth(const QString &text, const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out in `width` (no limit when negative) and gives the size it takes.
    QSizeF layOut(QTextLayout &layout, qreal width) const;
};
