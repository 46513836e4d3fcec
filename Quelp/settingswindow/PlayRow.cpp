/*
 * Lays out a name, an optional note and a Play button in one row, and runs the caller's function
 * on each click. The icon is drawn for one size and colour, so it is made at construction and
 * again on each look change.
 */
#include "Quelp/settingswindow/PlayRow.h"

#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/settingswindow/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PlayRow::PlayRow(const QString &name, const std::optional<QString> &note,
                 std::function<void()> play, QWidget *parent)
    : QWidget(parent), m_button(new QPushButton(QStringLiteral("Play"), this)) {
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(name, this);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    WBFont::apply(title, TextStyle::body);
    texts->addWidget(title);
    if (note)
        texts->addWidget(SettingsForm::note(*note, this));
    line->addLayout(texts, 1);
    line->addWidget(m_button, 0, Qt::AlignVCenter);
    m_button->setAccessibleName(QStringLiteral("Play ") + name);
    paintSymbol();
    // The function lives in the connection, not in a member. An empty one makes the click do
    // nothing.
    connect(m_button, &QPushButton::clicked, this, [play = std::move(play)] {
        if (play)
            play();
    });
}

void PlayRow::paintSymbol() {
    // Three quarters of the font height, rounded down: 20 gives 15, and 17 gives 12.
    const int side = m_button->fontMetrics().height() * 3 / 4;
    m_button->setIconSize(QSize(side, side));
    m_button->setIcon(Symbols::icon(QStringLiteral("play.fill"),
                                    m_button->palette().color(QPalette::ButtonText), side));
}

bool PlayRow::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        paintSymbol();
    return QWidget::event(event);
}
