#pragma once

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

class QLabel;

class UsageLinkButton;

// A short word on what the meter counts, with "How this works" opening the longer
// explanation. The wording follows the look's playful voice; it starts closed every time it is
// made.
class UsageIntro : public QWidget {
    Q_OBJECT
public:
    explicit UsageIntro(QWidget *parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    UsageLinkButton *toggle() const { return m_toggle; }
    QLabel *lead() const { return m_lead; }
    QLabel *explanation() const { return m_explanation; }
    // The explanation opening or closing, while it runs.
    QPropertyAnimation *toggling() const { return m_toggling; }
    // The explanation opens and closes in this time, easing in and out, unless motion is
    // reduced.
    static constexpr int toggleMs = 150;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTexts();
    // Grows the explanation from nothing to its height, or shrinks it away.
    void animateExplanation(bool open);

    bool m_open = false;
    QLabel *m_lead;
    UsageLinkButton *m_toggle;
    QLabel *m_explanation;
    QPointer<QPropertyAnimation> m_toggling;
};
