/*
 * Shows the matching instructions, or a form for one instruction's blanks, as pages of one stacked
 * layout. Typing and the arrow keys change the model, and its signals come back to refill the list
 * or move the highlight. Rows are made a few at a time and kept in a pool, whose first entries are
 * the ones showing matches. Return, a click on a row and a confirmed form end in the pick
 * callback. The model and the store are held by reference and must outlive the view.
 */
#include "Quelp/panels/QuickPasteView.h"

#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/PanelSurface.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/panels/FillBlanksView.h"
#include "Quelp/panels/InstructionRow.h"
#include "Quelp/panels/QuickPasteModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.35);"));
    return line;
}

} // namespace

QuickPasteView::QuickPasteView(QuickPasteModel &model, const InstructionStore &store, Pick onPick,
                               std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_model(model), m_store(store), m_onPick(std::move(onPick)),
      m_onClose(std::move(onClose)) {
    // These are the class's own constants, which hide QWidget's width() and height().
    setFixedSize(width, height);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new PanelSurface(24, this);
    outer->addWidget(surface);
    m_pages = new QStackedLayout(surface);
    m_searchPage = buildSearch();
    m_pages->addWidget(m_searchPage);

    // Connected after the search page is built, since the handlers use its widgets.
    connect(&m_model, &QuickPasteModel::modeChanged, this, &QuickPasteView::modeChanged);
    connect(&m_model, &QuickPasteModel::queryChanged, this, [this] {
        // Typed text is already in the field, and setText() would move the cursor to its end. Only
        // a change from elsewhere, such as a reset, is written back.
        if (m_search->text() != m_model.query())
            m_search->setText(m_model.query());
        refreshList();
    });
    connect(&m_model, &QuickPasteModel::selectedChanged, this, &QuickPasteView::refreshHighlight);
    connect(&m_store, &InstructionStore::itemsChanged, this, &QuickPasteView::refreshList);
    // The panel resets the model before it builds this view, so those signals were missed; this
    // call catches up with the mode, the text and the list.
    modeChanged();
}

QWidget *QuickPasteView::buildSearch() {
    // Without a parent until addWidget() puts the page into the stacked layout, which gives it to
    // the surface.
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 18, 24, 18);
    header->setSpacing(12);
    auto *glass = new QLabel(page);
    const Look look = Palette::lookOf(this);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"),
                                     Palette::secondaryText(look), 22, devicePixelRatioF()));
    header->addWidget(glass);
    m_search = new QLineEdit(page);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search your saved instructions"));
    m_search->setAccessibleName(QStringLiteral("Search your saved instructions"));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The search text is a little larger than the titles of the rows.
    WBFont::apply(m_search, TextStyle::title2, FontWeight::regular);
    // The field has the focus while searching, so the arrow keys and Escape have to be caught on
    // their way to it.
    m_search->installEventFilter(this);
    // textEdited comes from the user's editing and not from setText(), so writing the model's
    // query into the field does not loop back.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setQuery(text); });
    connect(m_search, &QLineEdit::returnPressed, this, &QuickPasteView::pickSelected);
    header->addWidget(m_search, 1);
    column->addLayout(header);
    column->addWidget(divider(page));

    m_scroll = new QScrollArea(page);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget(m_scroll);
    list->setAutoFillBackground(false);
    m_rowsLayout = new QVBoxLayout(list);
    m_rowsLayout->setContentsMargins(10, 10, 10, 10);
    m_rowsLayout->setSpacing(4);
    // The stretch must stay last: rows are inserted before it by index, and it keeps a short list
    // at the top.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(list);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &QuickPasteView::scrolled);
    column->addWidget(m_scroll, 1);

    m_emptyBox = new QWidget(page);
    auto *emptyColumn = new QVBoxLayout(m_emptyBox);
    emptyColumn->setSpacing(10);
    m_emptyFrog = new FrogView(FrogPicture::thinking, 120, look.reduceMotion, m_emptyBox);
    m_empty = new QLabel(m_emptyBox);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    WBFont::secondary(m_empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(m_emptyFrog, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(m_empty);
    emptyColumn->addStretch(1);
    // Shares its place with the scroll area; refreshList() shows one and hides the other.
    column->addWidget(m_emptyBox, 1);

    column->addWidget(divider(page));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(24, 12, 24, 12);
    auto *keys =
        new QLabel(QStringLiteral("Use ↑ ↓ to choose, Return to paste, Esc to close"), page);
    auto *blanks = new QLabel(QStringLiteral("We'll ask you to fill in any {blanks}"), page);
    // At the larger text sizes the two lines wrap rather than run into each other.
    for (QLabel *label : {keys, blanks}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        WBFont::apply(label, TextStyle::caption);
        WBFont::secondary(label);
    }
    blanks->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->setSpacing(12);
    // The width is shared in the texts' proportions, so that at the standard size each stays on
    // one line; at the larger sizes they wrap rather than run into each other.
    footer->addWidget(keys, int(keys->text().size()));
    // The texts are 48 and 37 characters long, so the stretch factors are 48 to 37.
    footer->addWidget(blanks, int(blanks->text().size()));
    column->addLayout(footer);
    return page;
}

void QuickPasteView::modeChanged() {
    // An old form is dropped even when the new mode is fill again, so a form belongs to one
    // instruction. deleteLater() waits for the event loop, in case the form is still handling an
    // event.
    if (m_form) {
        m_pages->removeWidget(m_form);
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (m_model.mode() == QuickPasteModel::Mode::fill && m_model.filling()) {
        // A copy, which the confirm callback keeps as well, because the model's instruction can be
        // replaced while the form exists. The values are read from the model at the moment of
        // confirming.
        const Instruction instruction = *m_model.filling();
        m_form = new FillBlanksView(
            instruction, m_model, [this, instruction] { m_onPick(instruction, m_model.values()); },
            [this] { m_onClose(); },
            // Made inside the panel, so that its texts have the panel's text size from the start.
            m_searchPage->parentWidget());
        m_pages->addWidget(m_form);
        m_pages->setCurrentWidget(m_form);
        return;
    }
    m_pages->setCurrentWidget(m_searchPage);
    if (m_search->text() != m_model.query())
        m_search->setText(m_model.query());
    refreshList();
    m_search->setFocus(Qt::OtherFocusReason);
}

// Starts over from the store's matches. With m_rows emptied, makeRows() refills it from the front
// of the pool and gives each reused row its new match.
void QuickPasteView::refreshList() {
    m_matches = m_store.filtered(m_model.query());
    // The rows stay; the ones needed show the new matches, the others are hidden.
    m_rows.clear();
    const bool none = m_matches.isEmpty();
    m_scroll->setVisible(!none);
    m_emptyBox->setVisible(none);
    if (none)
        refreshEmptyState();
    else
        refreshHighlight();
    // Has to follow the refill, since the number of rows in use decides which pooled ones are
    // spare.
    hideSpareRows();
    // The scroll to the highlighted row, queued by refreshHighlight(), runs after this and can
    // move the list down again.
    if (!none)
        m_scroll->verticalScrollBar()->setValue(0);
}

void QuickPasteView::hideSpareRows() {
    // A list scrolled far made many rows; past a few screens' worth they are let go.
    const qsizetype kept = std::max(m_rows.size(), qsizetype(4 * rowsAhead));
    // With 60 rows in the pool and 12 in use, 40 are kept: the last 20 are deleted and rows 12 to
    // 39 are hidden. Taking from the end spares the rows in use, which are at the front.
    while (m_pool.size() > kept) {
        InstructionRow *row = m_pool.takeLast();
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    for (qsizetype i = m_rows.size(); i < m_pool.size(); ++i)
        m_pool.at(i)->hide();
}

// The message and the mascot follow the look: the view is built before it sits in its root,
// and the voice may change while the panel is hidden.
void QuickPasteView::refreshEmptyState() {
    const Look look = Palette::lookOf(this);
    const bool hasInstructions = !m_store.items().isEmpty();
    m_empty->setText(QuickPasteModel::emptyMessage(hasInstructions, look.playful));
    m_emptyFrog->setVisible(look.playful);
    m_emptyFrog->setPicture(hasInstructions ? FrogPicture::thinking : FrogPicture::sleepy);
    m_emptyFrog->setReduceMotion(look.reduceMotion);
}

bool QuickPasteView::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent())
        refreshEmptyState();
    return QWidget::event(event);
}

void QuickPasteView::refreshHighlight() {
    // Make the rows as far as the highlight needs them.
    makeRows(m_model.selected() + rowsAhead);
    // A highlight on row 7 has asked for 17 rows, or for as many as there are matches if that is
    // fewer.
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setHighlighted(i == m_model.selected());
    if (const auto index = m_model.chosen(m_rows.size())) {
        InstructionRow *row = m_rows.at(*index);
        // Queued, because rows just added or shown get their place when the layout next runs. A
        // refresh may drop the row before then, so its address is looked up among the rows in use
        // before it is touched.
        QTimer::singleShot(0, this, [this, row] {
            if (m_rows.contains(row))
                m_scroll->ensureWidgetVisible(row, 0, 0);
        });
    }
}

// Only adds rows; a count already reached changes nothing. With 25 matches, 20 rows in use and 22
// in the pool, a wish for 30 becomes 25: rows 20 and 21 are reused, and 22 to 24 are created.
void QuickPasteView::makeRows(qsizetype wanted) {
    wanted = std::min(m_matches.size(), wanted);
    while (m_rows.size() < wanted) {
        const qsizetype index = m_rows.size();
        InstructionRow *row = nullptr;
        if (index < m_pool.size()) {
            row = m_pool.at(index);
            row->setItem(m_matches.at(index));
            row->show();
        } else {
            row = new InstructionRow(m_matches.at(index), false, m_scroll->widget());
            // Connected once, when the row is made. The signal carries the instruction, so a
            // reused row needs no new connection.
            connect(row, &InstructionRow::clicked, this,
                    [this](const Instruction &item) { m_onPick(item, std::nullopt); });
            // The index equals the pool's size here, which puts the row after the other rows and
            // before the stretch.
            m_rowsLayout->insertWidget(int(index), row);
            m_pool << row;
        }
        m_rows << row;
    }
}

// Scrolled (by the wheel or the bar) to the end of the rows made so far: a few more.
void QuickPasteView::scrolled(int value) {
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // The end begins half a page early: with a maximum of 600 and a page of 300, rows are added
    // from 450 on.
    if (m_rows.isEmpty() || value < bar->maximum() - bar->pageStep() / 2 ||
        m_rows.size() >= m_matches.size())
        return;
    makeRows(m_rows.size() + rowsAhead);
}

void QuickPasteView::pickSelected() {
    if (const auto index = m_model.chosen(m_matches.size())) {
        // A copy: what the pick does may change the list, and the matches with it.
        const Instruction picked = m_matches.at(*index);
        // Goes without values; for an instruction with blanks, the panel answers by switching the
        // model to the form.
        m_onPick(picked, std::nullopt);
    }
}

bool QuickPasteView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down) {
            // Counts all matches, not just the rows made so far. The highlight may pass the last
            // row, and refreshHighlight() then makes the ones it needs.
            m_model.moveDown(m_matches.size());
            return true;
        }
        if (key == Qt::Key_Up) {
            m_model.moveUp();
            return true;
        }
        if (key == Qt::Key_Escape) {
            m_onClose();
            return true;
        }
    }
    // Other keys, Return among them, go on to the field, which reports them through its own
    // signals.
    return QWidget::eventFilter(watched, event);
}

void QuickPasteView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The focus may have been requested while the panel was hidden, so it is requested again on
    // showing. In fill mode the search field must not take it from the form.
    if (m_model.mode() == QuickPasteModel::Mode::search)
        m_search->setFocus(Qt::OtherFocusReason);
}
