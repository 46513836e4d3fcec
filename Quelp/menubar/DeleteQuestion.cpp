/*
 * Lays a sheet over a given widget, asks one question on it, and reports the choice through a
 * callback. The constructor builds the whole sheet, shows it and hands it the focus, so creating
 * the object is all a caller does. Both buttons and the keys end in `answer`, which lets the first
 * reply through and ends the sheet's life. An event filter on the covered widget keeps the two the
 * same size.
 */
#include "Quelp/menubar/DeleteQuestion.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/menubar/MenuPresenter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

// `over` must not be null: its rectangle is read at once, and it becomes the parent.
DeleteQuestion::DeleteQuestion(const QString &title, std::function<void(bool)> answered,
                               QWidget *over)
    : QWidget(over), m_answered(std::move(answered)) {
    setAccessibleName(MenuPresenter::deleteQuestion(title));
    setGeometry(over->rect());
    over->installEventFilter(this);
    const Look look = Palette::lookOf(over);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the box vertically centred at any height.
    outer->addStretch(1);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("deleteQuestionBox"));
    box->setAutoFillBackground(true);
    box->setPalette(Palette::forLook(look));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(8);
    auto *question = new QLabel(MenuPresenter::deleteQuestion(title), box);
    // Plain text, so that a title containing something like "<b>" is shown as written and not read
    // as markup.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    WBFont::apply(question, TextStyle::headline);
    auto *note = new QLabel(QStringLiteral("You can't undo this."), box);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    WBFont::apply(note, TextStyle::callout);
    WBFont::secondary(note);
    column->addWidget(question);
    column->addWidget(note);
    column->addSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_keep = new WBButton(QStringLiteral("Keep it"), WBButton::Kind::secondary, false, box);
    m_delete = new WBButton(QStringLiteral("Delete"), WBButton::Kind::primary, false, box);
    m_delete->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(m_keep);
    buttons->addWidget(m_delete);
    column->addLayout(buttons);
    outer->addWidget(box);
    outer->addStretch(1);
    connect(m_delete, &QPushButton::clicked, this, [this] { answer(true); });
    connect(m_keep, &QPushButton::clicked, this, [this] { answer(false); });
    WBFont::restyle(this, look);
    // A child added to a parent already on screen stays hidden until it is shown; raising puts it
    // above its siblings.
    show();
    raise();
    m_delete->setFocus(Qt::OtherFocusReason);
}

void DeleteQuestion::answer(bool remove) {
    if (!m_answered)
        return;
    // The callback is moved out and the member emptied first, so a second click or key press finds
    // nothing to call. `deleteLater` waits for the event loop, so the button whose click led here
    // outlives its own signal.
    const std::function<void(bool)> answered = std::move(m_answered);
    m_answered = nullptr;
    hide();
    deleteLater();
    answered(remove);
}

bool DeleteQuestion::eventFilter(QObject *watched, QEvent *event) {
    // It keeps covering the popover when that changes size.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The base class returns false, so the covered widget still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void DeleteQuestion::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        answer(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return answers with the focused button; "Delete" has the focus at first.
        answer(!m_keep->hasFocus());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DeleteQuestion::paintEvent(QPaintEvent *) {
    // The popover stays in sight behind the question, dimmed.
    QPainter painter(this);
    // Out of 255, 90 dims by about 35 percent and 140 by about 55.
    painter.fillRect(rect(), QColor(0, 0, 0, Palette::lookOf(this).highContrast ? 140 : 90));
}
