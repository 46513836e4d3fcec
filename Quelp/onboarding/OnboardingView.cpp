/*
 * Frames the tour: progress and text size above, one scrolling step in the middle, and the
 * navigation buttons below. A button click goes through forward() or goBack() to go(), which sets
 * m_page and lets showStep() replace the step, while OnboardingPresenter decides where each button
 * leads. Steps are made afresh by the StepMaker each time, so whatever must outlast a page change
 * has to be stored outside them. The step's position comes from the holder's margins, which
 * combine the slide offset with the room taken by the scroll bar.
 */
#include "Quelp/onboarding/OnboardingView.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/TextSizePicker.h"
#include "Quelp/look/WBAnimation.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/onboarding/AlertsStep.h"
#include "Quelp/onboarding/BrowserStep.h"
#include "Quelp/onboarding/OnboardingPresenter.h"
#include "Quelp/onboarding/UsageStep.h"
#include "Quelp/settings/Prefs.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int sideInset = 32;
constexpr int stepInset = 24;

// Three capsules, 4 points high, sharing the width; filled up to the current page.
class ProgressCapsules : public QWidget {
public:
    explicit ProgressCapsules(QWidget *parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(capsuleHeight);
    }

    void setPage(int page) {
        m_page = page;
        setAccessibleName(OnboardingPresenter::progressSpoken(page));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const Look look = Palette::lookOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int count = OnboardingPresenter::pageCount;
        // The width left after two gaps, split in three: at a width of 300 each capsule is (300 -
        // 16) / 3, about 94.7, and the second starts at about 102.7. Fractions are kept so that
        // the last one ends at the right edge.
        const qreal each = (width() - gap * (count - 1)) / qreal(count);
        for (int i = 0; i < count; ++i) {
            const QRectF shape(i * (each + gap), 0, each, capsuleHeight);
            QPainterPath path;
            path.addRoundedRect(shape, capsuleHeight / 2.0, capsuleHeight / 2.0);
            painter.fillPath(path, OnboardingPresenter::capsuleFilled(i, m_page)
                                       ? Accent::textColor(look)
                                       : Palette::primaryAt(look, 0.12));
        }
    }
    bool event(QEvent *event) override {
        // The colours are looked up while painting, so a changed look needs no more than a
        // repaint.
        if (event->type() == WBRoot::lookChangeEvent())
            update();
        return QWidget::event(event);
    }

private:
    static constexpr int capsuleHeight = 4;
    static constexpr int gap = 8;
    int m_page = 0;
};

} // namespace

OnboardingView::StepMaker OnboardingView::steps(TourServices services) {
    // The services are captured by value, so the returned maker can be used after the caller's own
    // object is gone. A page other than 0 or 1 gets the usage step.
    return [services](int page, bool playful, QWidget *parent) -> QWidget * {
        if (page == 0)
            return new AlertsStep(services, playful, parent);
        if (page == 1)
            return new BrowserStep(services, playful, parent);
        return new UsageStep(services, playful, parent);
    };
}

// m_holder starts without a parent and is owned by the scroll area once setWidget() is called. It
// has to be initialised before m_holderColumn, which is installed on it as its layout.
OnboardingView::OnboardingView(Prefs &prefs, StepMaker steps, int page,
                               std::function<void()> onFinish, QWidget *parent)
    : QWidget(parent), m_prefs(prefs), m_steps(std::move(steps)), m_page(page),
      m_onFinish(std::move(onFinish)), m_playful(prefs.playful()),
      m_progress(new ProgressCapsules(this)), m_scroll(new QScrollArea(this)),
      m_holder(new QWidget), m_holderColumn(new QVBoxLayout(m_holder)),
      m_back(new WBButton(QStringLiteral("Back"), WBButton::Kind::secondary, false, this)),
      m_skip(new QPushButton(this)),
      m_next(new WBButton(QString(), WBButton::Kind::primary, false, this)) {
    setFixedSize(frameWidth, frameHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(sideInset, 24, sideInset, 0);
    header->setSpacing(16);
    header->addWidget(m_progress, 1, Qt::AlignVCenter);
    header->addWidget(new TextSizePicker(prefs, this), 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_holder->setAutoFillBackground(false);
    m_holderColumn->setContentsMargins(sideInset, stepInset, sideInset, stepInset);
    m_holderColumn->setSpacing(0);
    // The stretch stays last, since steps are inserted at index 0. It takes up the spare height,
    // so a short step sits at the top.
    m_holderColumn->addStretch(1);
    m_scroll->setWidget(m_holder);
    // The viewport, not the scroll area, is what changes width when the scroll bar comes or goes,
    // so its resize events are the ones to watch.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 16, 24, 16);
    buttons->setSpacing(12);
    // The cast holds because the initialiser above creates this button as a WBButton, as it does
    // m_next.
    static_cast<WBButton *>(m_back)->setExtraPadding(3); // large controls
    static_cast<WBButton *>(m_next)->setExtraPadding(3);
    m_skip->setFlat(true);
    m_skip->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    buttons->addWidget(m_skip);
    buttons->addWidget(m_next);
    column->addLayout(buttons);

    connect(m_back, &QPushButton::clicked, this, &OnboardingView::goBack);
    connect(m_skip, &QPushButton::clicked, this, &OnboardingView::forward);
    connect(m_next, &QPushButton::clicked, this, &OnboardingView::forward);
    // The first step appears in place, without the slide and fade of a page change.
    showStep(false);
}

void OnboardingView::forward() {
    // Pages 0 and 1 lead on to the next page. Page 2 has none, so the finish callback is called if
    // there is one and m_page stays as it is.
    if (const std::optional<int> next = OnboardingPresenter::forward(m_page)) {
        go(*next);
        return;
    }
    if (m_onFinish)
        m_onFinish();
}

void OnboardingView::goBack() {
    go(OnboardingPresenter::back(m_page));
}

void OnboardingView::go(int page) {
    // Back on page 0 leads to page 0 again. Returning here keeps that step instead of building it
    // anew and losing its state.
    if (page == m_page)
        return;
    m_page = page;
    showStep(true);
}

void OnboardingView::showStep(bool animated) {
    const Look look = Palette::lookOf(this);
    animated = animated && !look.reduceMotion;
    // The old step leaves the layout before the new one is inserted, so the layout does not hold
    // two steps at once.
    if (m_step)
        retire(m_step, animated);
    // Without a maker an empty widget stands in, so the code below can rely on m_step being set.
    m_step = m_steps ? m_steps(m_page, m_playful, m_holder) : new QWidget(m_holder);
    m_holderColumn->insertWidget(0, m_step);
    WBFont::restyle(m_step, look);
    // The scroll area is shared by the steps, so a position left over from a long one must not
    // carry over to the next.
    m_scroll->verticalScrollBar()->setValue(0);
    // The cast holds because the constructor creates m_progress as ProgressCapsules, a type local
    // to this source file.
    static_cast<ProgressCapsules *>(m_progress)->setPage(m_page);
    showButtons();
    m_step->show();

    if (!animated) {
        setSlide(0);
        return;
    }
    auto *fade = new QGraphicsOpacityEffect(m_step);
    // Opacity and offset get their starting values before the animations begin, so the new step is
    // not first drawn solid and in its final place.
    fade->setOpacity(0);
    m_step->setGraphicsEffect(fade);
    setSlide(slideDistance);
    WBAnimation::animate(this, this, "slide", qreal(0));
    if (QPropertyAnimation *running = WBAnimation::animate(this, fade, "opacity", 1.0)) {
        // A local copy, because m_step may already point to a later step when the fade ends. The
        // step is also the connection's context, so nothing is called on it after its deletion.
        QWidget *step = m_step;
        // Drawn plainly again once it is in: an effect costs every repaint.
        connect(running, &QAbstractAnimation::finished, step,
                [step] { step->setGraphicsEffect(nullptr); });
    }
}

void OnboardingView::retire(QWidget *old, bool animated) {
    // Taken out of the layout first, or the layout would keep setting the position that the
    // animation below is meant to change.
    m_holderColumn->removeWidget(old);
    if (!animated) {
        // Out of the tree at once (a click inside it may have brought us here), freed later.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        return;
    }
    // The old step slides 12 points on to the right while it fades out, under the new one.
    old->setAttribute(Qt::WA_TransparentForMouseEvents);
    old->setFocusPolicy(Qt::NoFocus);
    auto *fade = new QGraphicsOpacityEffect(old);
    fade->setOpacity(1);
    // If the step is left while still fading in, this replaces its earlier effect, which Qt
    // deletes.
    old->setGraphicsEffect(fade);
    WBAnimation::animate(this, old, "pos", old->pos() + QPoint(int(slideDistance), 0));
    // The old step is deleted once it has faded out. When no animation is returned there is no end
    // to wait for, so the deletion is scheduled directly.
    if (QPropertyAnimation *out = WBAnimation::animate(this, fade, "opacity", 0.0))
        connect(out, &QAbstractAnimation::finished, old, &QObject::deleteLater);
    else
        old->deleteLater();
}

void OnboardingView::setSlide(qreal points) {
    m_slide = points;
    placeStep();
}

// The scroll bar comes and goes as the step grows and shrinks (a card unfolding on its own, a
// checklist after a wait); it takes its width from the right margin, so that the step keeps its
// width and nothing in it re-wraps or moves under the pointer.
void OnboardingView::placeStep() {
    // With a slide of 12 the margins become 44 and 20, the same total as 32 and 32, so the step
    // moves without changing width. A scroll bar 14 wide lowers the right margin to 6. The margin
    // stops at 0, so a wider bar would narrow the step.
    const int shift = int(std::lround(m_slide));
    m_holderColumn->setContentsMargins(sideInset + shift, stepInset,
                                       std::max(0, sideInset - shift - m_barRoom), stepInset);
}

bool OnboardingView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        // The area has no frame, so the width missing from the viewport is that of the vertical
        // scroll bar, or 0 while it is hidden.
        const int room = std::max(0, m_scroll->width() - m_scroll->viewport()->width());
        if (room != m_barRoom) {
            m_barRoom = room;
            placeStep();
        }
    }
    // The event is only observed; the viewport still receives it.
    return QWidget::eventFilter(watched, event);
}

void OnboardingView::showButtons() {
    const OnboardingPresenter::Buttons shown = OnboardingPresenter::buttons(m_page);
    m_back->setVisible(shown.back);
    m_skip->setText(shown.skip);
    m_next->setText(shown.next);
}

// A borderless button in the secondary text colour (the kit colours a label's text, not a
// button's).
void OnboardingView::colourSkip() {
    QPalette palette = m_skip->palette();
    palette.setColor(QPalette::ButtonText, Palette::secondaryText(Palette::lookOf(this)));
    m_skip->setPalette(palette);
}

void OnboardingView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A key that the focused child does not accept arrives here, and both Enter keys then act
        // as Next, which on the last page finishes the tour. click() follows the same path as the
        // mouse.
        m_next->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OnboardingView::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == WBRoot::lookChangeEvent()) {
        colourSkip();
        const bool playful = Palette::lookOf(this).playful;
        // Steps receive the playful flag when they are made, so a change means building the
        // current one again, without animation. Other changes of look keep the step and what the
        // user has done in it.
        if (playful != m_playful) {
            m_playful = playful;
            showStep(false);
        }
    }
    return handled;
}
