#pragma once

#include "Quelp/look/WBFont.h"

#include <QWidget>

class QCheckBox;
class QLabel;

// A switch labelled by a first line and, when there is one, a secondary detail under it; both
// wrap onto as many lines as they need, and clicking the words flips the switch too. The box
// grows with the text size of the first line.
class ToggleBlock : public QWidget {
    Q_OBJECT
public:
    struct Styles {
        TextStyle title = TextStyle::body;
        TextStyle detail = TextStyle::caption;
    };

    ToggleBlock(const QString &title, const QString &detail, bool on, Styles styles,
                QWidget *parent = nullptr);
    // The tour's cards: a headline over a callout line.
    static Styles cardStyles() { return {TextStyle::headline, TextStyle::callout}; }

    QCheckBox *box() const { return m_box; }
    QLabel *detail() const { return m_detail; }
    void setDetail(const QString &text);

signals:
    void toggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *m_box;
    QLabel *m_title;
    QLabel *m_detail;
};
