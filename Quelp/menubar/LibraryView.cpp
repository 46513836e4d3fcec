/*
 * Shows a searchable, grouped list of saved instructions and turns what is done to a row into
 * calls of the actions and the pick callback passed in. The list is not patched: rebuild makes a
 * new content widget from the store, the query and the playful setting. Typing calls it directly,
 * while store and playful changes go through a single-shot timer. Hover is kept here by id, not in
 * a row, so it carries over to the new rows. While a menu or a question is open, rebuilding waits,
 * because it would destroy the row in use.
 */
#include "Quelp/menubar/LibraryView.h"

#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/ElidedLabel.h"
#include "Quelp/look/HeadingLabel.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/menubar/DeleteQuestion.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/menubar/LibraryRow.h"
#include "Quelp/menubar/MenuPresenter.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/instructions/Templates.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The search bar's capsule: the primary colour at 7 % in the look it is in (painted, not a
// style sheet, so the field inside keeps the look's palette).
class SearchCapsule : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 15, 15);
        painter.fillPath(shape, Palette::primaryAt(Palette::lookOf(this), 0.07));
    }
};

// A message of set lines that becomes one flowing paragraph when a line no longer fits, so that
// a large text size does not leave a word alone on a line of its own.
class LinesLabel : public QLabel {
public:
    // The original lines are kept apart from the label's text, which may hold the joined form, so
    // that the line breaks can come back when there is room again.
    LinesLabel(const QString &lines, QWidget *parent) : QLabel(lines, parent), m_lines(lines) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        fit();
    }
    void changeEvent(QEvent *event) override {
        QLabel::changeEvent(event);
        // A new font changes the width of the lines without any resize, so the fit is measured
        // again.
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit() {
        bool fits = true;
        // One line that is too wide is enough to join them all: with 200 pixels to fill, lines of
        // 120 and 210 pixels become one paragraph, and word wrap breaks it anew.
        for (const QString &line : m_lines.split(QLatin1Char('\n')))
            fits = fits && fontMetrics().horizontalAdvance(line) <= contentsRect().width();
        const QString wanted =
            fits ? m_lines : QString(m_lines).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Setting a text can cause a new layout and another resize, which leads back here; the
        // comparison ends that circle once the text is the wanted one.
        if (wanted != text())
            setText(wanted);
    }
    QString m_lines;
};

QString preview(const QString &text) {
    // Line breaks and runs of spaces become single spaces, since the preview is one line.
    QString flat = text.simplified();
    // A text of 90 characters stays whole; one of 91 is cut to 89 plus the ellipsis, so the result
    // is never longer than 90.
    if (flat.size() > 90)
        flat = flat.left(89) + QChar(0x2026);
    return flat;
}

QToolButton *symbolButton(const QString &symbol, const QColor &colour, const QString &name,
                          QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol, colour, 16));
    button->setAutoRaise(true);
    // The button shows only an icon, so this name is what assistive tools have to read out.
    button->setAccessibleName(name);
    button->setToolTip(QString());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The store and the settings are held by reference and must outlive the view; the actions and the
// pick callback are owned by it.
LibraryView::LibraryView(InstructionStore &store, Prefs &prefs, MenuActions actions, Pick onPick,
                         QWidget *parent)
    : QWidget(parent), m_store(store), m_prefs(prefs), m_actions(std::move(actions)),
      m_onPick(std::move(onPick)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const Look look = Palette::lookOf(this);
    auto *bar = new SearchCapsule(this);
    bar->setObjectName(QStringLiteral("searchBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 8, 12, 8);
    barLayout->setSpacing(8);
    auto *glass = new QLabel(bar);
    glass->setPixmap(Symbols::pixmap(QStringLiteral("magnifyingglass"),
                                     Palette::secondaryText(look), 15, devicePixelRatioF()));
    m_search = new QLineEdit(bar);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search your saved instructions"));
    m_search->setAccessibleName(QStringLiteral("Search your saved instructions"));
    // On the capsule: no field background of its own.
    m_search->setAutoFillBackground(false);
    WBFont::apply(m_search, TextStyle::body);
    m_clear = symbolButton(QStringLiteral("xmark.circle.fill"), Palette::secondaryText(look),
                           QStringLiteral("Clear search"), bar);
    m_clear->hide();
    barLayout->addWidget(glass);
    barLayout->addWidget(m_search, 1);
    barLayout->addWidget(m_clear);
    auto *barBox = new QWidget(this);
    auto *barBoxLayout = new QHBoxLayout(barBox);
    barBoxLayout->setContentsMargins(12, 12, 12, 0);
    barBoxLayout->addWidget(bar);
    layout->addWidget(barBox);

    m_scroll = new QScrollArea(this);
    // The content follows the width of the viewport. With the horizontal scroll bar off, wide rows
    // have to shorten their texts, which is why they use elided labels.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The style sheet only on the scroll bar: widgets under a style sheet lose the look's
    // palette.
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 1px; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 0.45); border-radius: 3px;"
        " min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    layout->addWidget(m_scroll, 1);

    m_tip = new QLabel(this);
    m_tip->setTextFormat(Qt::PlainText);
    m_tip->setAlignment(Qt::AlignCenter);
    m_tip->setWordWrap(true);
    m_tip->setContentsMargins(12, 6, 12, 6);
    WBFont::apply(m_tip, TextStyle::caption);
    WBFont::secondary(m_tip);
    layout->addWidget(m_tip);

    // Starting a running timer restarts it, so several changes in a row end in one rebuild.
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, &LibraryView::rebuild);
    // The new text is not taken from the signal, as rebuild reads it through query(). The clear
    // button relies on this connection too: it only empties the field.
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(m_search, &QLineEdit::returnPressed, this, &LibraryView::pickFirst);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->clear(); });
    connect(&m_store, &InstructionStore::itemsChanged, this, &LibraryView::scheduleRebuild);
    connect(&m_prefs, &Prefs::playfulChanged, this, &LibraryView::scheduleRebuild);
    // A new shortcut alters only the tip line, so the rows are left alone.
    connect(&m_prefs, &Prefs::hotKeyCodeChanged, this, &LibraryView::updateTip);
    connect(&m_prefs, &Prefs::hotKeyModifiersChanged, this, &LibraryView::updateTip);
    // Gives the scroll area its first content, so the view is complete before it is shown.
    rebuild();
}

bool LibraryView::event(QEvent *event) {
    // The event is not swallowed: after the colours are renewed it still goes to QWidget.
    if (event->type() == WBRoot::lookChangeEvent())
        applyLook();
    return QWidget::event(event);
}

// The field sits on the search capsule; the list on the popover's own background.
void LibraryView::applyLook() {
    const Look look = Palette::lookOf(this);
    QPalette palette = Palette::forLook(look);
    // A line edit fills its background with the Base colour; making it transparent lets the
    // painted capsule show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(palette);
    // The content is replaced by each rebuild, so rebuild calls this method again for the new one.
    if (QWidget *content = m_scroll->widget()) {
        content->setPalette(palette);
        WBFont::restyle(content, look);
    }
}

QString LibraryView::query() const {
    return m_search->text();
}

void LibraryView::setQuery(const QString &query) {
    // An unequal text makes the field signal a change, which rebuilds the list; setting the same
    // text again does nothing.
    m_search->setText(query);
}

void LibraryView::reset() {
    m_search->clear();
    m_search->setFocus(Qt::PopupFocusReason);
}

QList<Instruction> LibraryView::listed() const {
    return m_store.filtered(query()).toList();
}

// These texts are not what makeRow builds its context menu from: it spells out its own, so a
// change has to be made in both places.
QStringList LibraryView::rowMenuItems() {
    return {QStringLiteral("Paste"), QStringLiteral("Change…"), QStringLiteral("Make a copy"),
            QString(), QStringLiteral("Delete…")};
}

// Unlike the context menu, the "More options" menu has no "Paste" but can copy the words. makeRow
// spells this menu out too, so keep both alike.
QStringList LibraryView::moreMenuItems() {
    return {QStringLiteral("Change…"), QStringLiteral("Make a copy"),
            QStringLiteral("Copy the words"), QString(), QStringLiteral("Delete…")};
}

void LibraryView::hoverEntered(const QUuid &id) {
    if (m_hovered == id)
        return;
    // showHover compares an id with m_hovered, so the new value must be set before either call.
    // Going from A to B, the first call then turns A off and the second turns B on.
    const std::optional<QUuid> before = m_hovered;
    m_hovered = id;
    showHover(before);
    showHover(id);
}

void LibraryView::hoverLeft(const QUuid &id) {
    // If B is entered before A reports its leave, m_hovered already names B, and the late leave of
    // A must not clear it.
    if (m_hovered != id)
        return;
    m_hovered.reset();
    showHover(id);
}

// Only the rows concerned change: rebuilding the list would destroy the widgets under the
// pointer and lose the enter and leave events that follow.
void LibraryView::showHover(const std::optional<QUuid> &id) {
    if (!id)
        return;
    // The hovered instruction may have been filtered out or deleted; the lookup then gives null
    // and there is nothing to update.
    if (LibraryRow *row = m_rows.value(*id))
        row->setHovered(m_hovered == *id);
}

LibraryRow *LibraryView::row(const QUuid &id) const {
    return m_rows.value(id);
}

void LibraryView::scheduleRebuild() {
    m_rebuild.start();
}

bool LibraryView::rowsBusy() const {
    // A row's menu or the delete question is open: its row must stay until it closes.
    const QWidget *popup = QApplication::activePopupWidget();
    // The window holding this view may itself be the active popup, and that alone does not count
    // as busy. A modal widget does, wherever it was opened.
    return (popup && popup != window()) || QApplication::activeModalWidget();
}

void LibraryView::pickFirst() {
    // Asks the store afresh instead of looking at the rows, so Return follows the current query
    // even while a rebuild is being put off. With no match it does nothing.
    const QList<Instruction> list = listed();
    if (!list.isEmpty() && m_onPick)
        m_onPick(list.first());
}

void LibraryView::updateTip() {
    // Both hooks are optional: without them the shortcut is written in its plain form and taken to
    // reach every app.
    const QString shortcut =
        m_actions.describeShortcut
            ? m_actions.describeShortcut(m_prefs.hotKeyCode(), m_prefs.hotKeyModifiers())
            : plainShortcutText(m_prefs.hotKeyCode(), m_prefs.hotKeyModifiers());
    const auto reach = m_actions.shortcutReach ? m_actions.shortcutReach()
                                               : MenuPresenter::ShortcutReach::everyApp;
    m_tip->setText(MenuPresenter::tip(shortcut, m_prefs.playful(), reach));
}

void LibraryView::rebuild() {
    // Tries again every 100 ms until the menu or question is gone: one that closes 250 ms after
    // the first try is noticed by the third retry, at about 300 ms.
    if (rowsBusy()) {
        m_rebuild.start(100);
        return;
    }
    // This run already covers whatever was scheduled, so a waiting timer would only repeat the
    // work.
    m_rebuild.stop();
    m_clear->setVisible(!query().isEmpty());
    updateTip();
    // Read before the content is swapped and put back at the end, so a change in the store does
    // not throw the reader back to the top.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    const QList<Instruction> list = listed();
    const bool playful = m_prefs.playful();
    auto *content = new QWidget;
    // The old rows live until setWidget below, but from here on the map must name only the new
    // ones.
    m_rows.clear();
    auto *column = new QVBoxLayout(content);
    if (list.isEmpty()) {
        column->setContentsMargins(16, 0, 16, 0);
        column->addStretch(1);
        // An empty list has two causes, told apart here: nothing is saved at all, or the query
        // matches nothing. The stretches above and below centre the message.
        column->addWidget(makeEmptyState(m_store.items().isEmpty(), playful));
        column->addStretch(1);
    } else {
        column->setContentsMargins(6, 0, 6, 8);
        column->setSpacing(2);
        for (const MenuPresenter::Group &group : MenuPresenter::groups(list)) {
            auto *heading = new HeadingLabel(group.heading());
            heading->setContentsMargins(14, 12, 14, 4);
            WBFont::apply(heading, TextStyle::caption, FontWeight::semibold);
            WBFont::secondary(heading);
            column->addWidget(heading);
            for (const Instruction &item : group.items) {
                LibraryRow *row = makeRow(item);
                m_rows.insert(item.id, row);
                column->addWidget(row);
            }
        }
        // Takes up the spare height, so a short list stays at the top instead of spreading out.
        column->addStretch(1);
    }
    // Fonts first, so the rows are laid out at the text size they are shown in.
    WBFont::restyle(content, Palette::lookOf(this));
    // The scroll area takes ownership of the new content and deletes the old one with its rows. It
    // also turns on the content's background filling, so that can only be switched off afterwards.
    m_scroll->setWidget(content);
    // The scroll area paints its content's background in a palette of its own; the popover's
    // own background shows through instead, in every look.
    content->setAutoFillBackground(false);
    applyLook();
    // The scroll bar limits the value to its range, so a list that became shorter ends up at its
    // end.
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

// The box is made without a parent; the layout it is added to in rebuild gives it one.
QWidget *LibraryView::makeEmptyState(bool libraryEmpty, bool playful) {
    const MenuPresenter::EmptyState state = MenuPresenter::emptyState(libraryEmpty, playful);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(8);
    layout->setContentsMargins(0, 0, 0, 0);
    if (state.thinkingFrog) {
        auto *frog =
            new FrogView(FrogPicture::thinking, 96, Palette::lookOf(this).reduceMotion, box);
        layout->addWidget(frog, 0, Qt::AlignHCenter);
    }
    auto *message = new LinesLabel(state.message, box);
    WBFont::apply(message, TextStyle::body);
    WBFont::secondary(message);
    layout->addWidget(message);
    if (state.addFirst) {
        auto *add = new WBButton(QStringLiteral("Add your first one"), WBButton::Kind::secondary,
                                 false, box);
        connect(add, &QPushButton::clicked, this, [this] {
            // No instruction is passed here, whereas "Change" on a row passes its own.
            if (m_actions.openEditor)
                m_actions.openEditor(std::nullopt);
        });
        layout->addWidget(add, 0, Qt::AlignHCenter);
    }
    return box;
}

void LibraryView::askDelete(const Instruction &item) {
    // When set, this hook replaces the built-in question entirely and answers at once; returning
    // afterwards keeps a second question from appearing.
    if (m_actions.confirmDelete) {
        if (m_actions.confirmDelete(item) && m_actions.remove)
            m_actions.remove(item);
        return;
    }
    // Over the popover, which stays open behind the question; inside its root, so that it has
    // the popover's look.
    QWidget *over = window();
    // The loop does not stop at the first match, so the outermost WBRoot wins; without one the
    // window is used.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<WBRoot *>(w))
            over = w;
    // The answer comes later, when the view may be gone, hence the guarded pointer. The
    // instruction is copied, so a rebuild in between does not matter.
    const QPointer<LibraryView> self(this);
    new DeleteQuestion(
        item.title,
        [self, item](bool agreed) {
            if (agreed && self && self->m_actions.remove)
                self->m_actions.remove(item);
        },
        over);
}

// The callbacks hold their own copies of the instruction, since the list that rebuild walks
// through ends with that call. A row thus keeps the state it was built with until the next rebuild
// replaces it.
LibraryRow *LibraryView::makeRow(const Instruction &item) {
    auto *row = new LibraryRow;
    row->setAccessibleName(item.title);
    row->setAccessibleDescription(QStringLiteral("Pastes this into the app you were using"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 6, 8, 6);
    layout->setSpacing(4);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    auto *title = new ElidedLabel(item.title, row);
    WBFont::apply(title, TextStyle::body, FontWeight::medium);
    titleLine->addWidget(title, 1);
    if (!Templates::blanks(item.text).isEmpty()) {
        auto *mark = new QLabel(QStringLiteral("Has fill-in blanks"), row);
        mark->setTextFormat(Qt::PlainText);
        WBFont::apply(mark, TextStyle::caption2, FontWeight::medium);
        WBFont::secondary(mark);
        titleLine->addWidget(mark);
    }
    texts->addLayout(titleLine);
    auto *text = new ElidedLabel(preview(item.text), row);
    WBFont::apply(text, TextStyle::caption);
    WBFont::secondary(text);
    texts->addWidget(text);
    layout->addLayout(texts, 1);

    const QUuid id = item.id;
    // Shared by the pencil, both menus and the row's `change`, so the pointer and assistive tools
    // take the same path.
    auto change = [this, item] {
        if (m_actions.openEditor)
            m_actions.openEditor(item);
    };
    auto copy = [this, item] {
        if (m_actions.duplicate)
            m_actions.duplicate(item);
    };
    const QColor colour = Palette::secondaryText(Palette::lookOf(this));
    auto *pencil =
        symbolButton(QStringLiteral("pencil"), colour, QStringLiteral("Change ") + item.title, row);
    connect(pencil, &QToolButton::clicked, this, change);
    auto *more = symbolButton(QStringLiteral("ellipsis.circle"), colour,
                              QStringLiteral("More options for ") + item.title, row);
    // A press opens the menu straight away; the button has no action of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    // setMenu does not take ownership, so the button is made the parent and the menu goes with the
    // row.
    auto *options = new QMenu(more);
    options->addAction(QStringLiteral("Change…"), this, change);
    options->addAction(QStringLiteral("Make a copy"), this, copy);
    options->addAction(QStringLiteral("Copy the words"), this, [this, item] {
        if (m_actions.copyText)
            m_actions.copyText(item.text);
    });
    options->addSeparator();
    options->addAction(QStringLiteral("Delete…"), this, [this, item] { askDelete(item); });
    more->setMenu(options);
    layout->addWidget(pencil);
    layout->addWidget(more);
    // Must follow setMenu, because setHoverButtons connects to the menu it finds at that moment.
    row->setHoverButtons(pencil, more);
    // A row rebuilt under a resting pointer takes its tint and buttons from the stored id, without
    // waiting for an enter event.
    row->setHovered(m_hovered == id);

    row->entered = [this, id] { hoverEntered(id); };
    row->left = [this, id] { hoverLeft(id); };
    row->clicked = [this, item] {
        if (m_onPick)
            m_onPick(item);
    };
    row->change = change;
    row->remove = [this, item] { askDelete(item); };
    // exec runs its own event loop until the menu closes. Rebuilds that come due meanwhile are put
    // off by rowsBusy, so the row whose callback is running stays alive.
    row->menu = [this, item, change, copy](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("Paste"), [this, item] {
            if (m_onPick)
                m_onPick(item);
        });
        menu.addAction(QStringLiteral("Change…"), change);
        menu.addAction(QStringLiteral("Make a copy"), copy);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete…"), [this, item] { askDelete(item); });
        menu.exec(at);
    };
    return row;
}
