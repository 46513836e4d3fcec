#pragma once

#include "Quelp/onboarding/TourServices.h"

#include <QWidget>
#include <functional>

class Prefs;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The welcome tour's frame, 680 × 720: the progress capsules and the text-size picker at the
// top, the current step in a scroll area, and Back, Skip and Next (All done on the last page) at
// the bottom. A page change slides the new step in from 12 points to the right while it fades
// in, or swaps it at once when the desktop reduces motion. Return presses Next. The steps are
// made anew on every page change, and when the voice changes, so their texts follow it.
class OnboardingView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal slide READ slide WRITE setSlide)
public:
    // Makes the step of a page in a voice.
    using StepMaker = std::function<QWidget *(int page, bool playful, QWidget *parent)>;
    // The three steps over the tour's services: alerts, browser, usage (any later page).
    static StepMaker steps(TourServices services);

    OnboardingView(Prefs &prefs, StepMaker steps, int page, std::function<void()> onFinish,
                   QWidget *parent = nullptr);

    static constexpr int frameWidth = 680;
    static constexpr int frameHeight = 720;
    static constexpr qreal slideDistance = 12;

    int page() const { return m_page; }
    QWidget *step() const { return m_step; }
    QWidget *progress() const { return m_progress; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *nextButton() const { return m_next; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // Skip and Next do the same: the next page, or the finish on the last one.
    void forward();
    void goBack();

    // How far right of its place the step is drawn now (the slide's progress).
    qreal slide() const { return m_slide; }
    void setSlide(qreal points);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeStep();
    void go(int page);
    void showStep(bool animated);
    void retire(QWidget *old, bool animated);
    void showButtons();
    void colourSkip();

    Prefs &m_prefs;
    StepMaker m_steps;
    int m_page;
    std::function<void()> m_onFinish;
    bool m_playful;
    qreal m_slide = 0;
    int m_barRoom = 0; // what the scroll bar takes of the page's width while it shows
    QWidget *m_progress;
    QScrollArea *m_scroll;
    QWidget *m_holder;
    QVBoxLayout *m_holderColumn;
    QWidget *m_step = nullptr;
    QPushButton *m_back;
    QPushButton *m_skip;
    QPushButton *m_next;
};
