#pragma once

#include "Quelp/usage/views/UsageCardPresenter.h"

#include <QWidget>

class QLabel;
class QPropertyAnimation;

// The bar inside UsageProgress: the value out of 1 in the level's colour over a faint track.
// Assistive technologies meet it as one progress bar with the presenter's name and value.
class UsageBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double shown READ shown WRITE setShown)
public:
    explicit UsageBar(QWidget *parent = nullptr);

    void set(const UsageBarModel &model);
    const UsageBarModel &model() const { return m_model; }
    // The colour the bar is filled with now.
    QColor fill() const;

    double shown() const { return m_shown; }
    void setShown(double value);

    QSize sizeHint() const override;
    static void installAccessibility();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UsageBarModel m_model;
    double m_shown = -1; // the value drawn, while the animation moves it
};

// One bar per learned limit inside a usage card, with the line under it.
class UsageProgress : public QWidget {
    Q_OBJECT
public:
    UsageProgress(const UsageBarModel &model, bool compact, QWidget *parent = nullptr);

    void set(const UsageBarModel &model);
    UsageBar *bar() const { return m_bar; }
    QLabel *line() const { return m_line; }

private:
    UsageBar *m_bar;
    QLabel *m_line;
};
