#include "Quelp/menubar/LibraryView.h"

#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/menubar/MenuPresenter.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/instructions/Templates.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One row: the instruction's title, a blanks mark and a preview; tinted while hovered. A click
// anywhere on it picks the instruction.
class LibraryRow : public QFrame {
public:
    std::function<void()> entered, left, clicked;
    std::function<void(const QPoint &)> menu;
    bool highlighted = false;

protected:
    void enterEvent(QEnterEvent *) override {
        if (entered)
            entered();
    }
    void leaveEvent(QEvent *) override {
        if (left)
            left();
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            clicked)
            clicked();
    }
    void contextMenuEvent(QContextMenuEvent *event) override {
        if (menu)
            menu(event->globalPos());
    }
    void paintEvent(QPaintEvent *) override {
        if (!highlighted)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = Accent::textColor(Palette::lookOf(this));
        tint.setAlphaF(0.14f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.fillPath(shape, tint);
    }
};

// One line that ends in an ellipsis when the row is too narrow for it.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(1);
    }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()) + 2, QLabel::sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

// A message of set lines that becomes one flowing paragraph when a line no longer fits, so that
// a large text size does not leave a word alone on a line of its own.
class LinesLabel : public QLabel {
public:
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
        if (event->type() == QEvent::FontChange)
            fit();
    }

private:
    void fit() {
        bool fits = true;
        for (const QString &line : m_lines.split(QLatin1Char('\n')))
            fits = fits && fontMetrics().horizontalAdvance(line) <= contentsRect().width();
        const QString wanted =
            fits ? m_lines : QString(m_lines).replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (wanted != text())
            setText(wanted);
    }
    QString m_lines;
};

QString preview(const QString &text) {
    QString flat = text.simplified();
    if (flat.size() > 90)
        flat = flat.left(89) + QChar(0x2026);
    return flat;
}

QToolButton *symbolButton(const QString &symbol, const QColor &colour, const QString &name,
                          QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol, colour, 16));
    button->setAutoRaise(true);
    button->setAccessibleName(name);
    button->setToolTip(QString());
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

LibraryView::LibraryView(InstructionStore &store, Prefs &prefs, MenuActions actions, Pick onPick,
                         QWidget *parent)
    : QWidget(parent), m_store(store), m_prefs(prefs), m_actions(std::move(actions)),
      m_onPick(std::move(onPick)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const Look look = Palette::lookOf(this);
    auto *bar = new QFrame(this);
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
    m_search->setStyleSheet(QStringLiteral("background: transparent;"));
    m_clear = symbolButton(QStringLiteral("xmark.circle.fill"), Palette::secondaryText(look),
                           QStringLiteral("Clear search"), bar);
    m_clear->hide();
    barLayout->addWidget(glass);
    barLayout->addWidget(m_search, 1);
    barLayout->addWidget(m_clear);
    QColor capsule = Palette::primaryText(look);
    capsule.setAlphaF(0.07f);
    bar->setStyleSheet(QStringLiteral("QFrame#searchBar { background: %1; border-radius: 15px; }")
                           .arg(capsule.name(QColor::HexArgb)));
    auto *barBox = new QWidget(this);
    auto *barBoxLayout = new QHBoxLayout(barBox);
    barBoxLayout->setContentsMargins(12, 12, 12, 0);
    barBoxLayout->addWidget(bar);
    layout->addWidget(barBox);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea { background: transparent; }"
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

    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, &LibraryView::rebuild);
    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(m_search, &QLineEdit::returnPressed, this, &LibraryView::pickFirst);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->clear(); });
    connect(&m_store, &InstructionStore::itemsChanged, this, &LibraryView::scheduleRebuild);
    connect(&m_prefs, &Prefs::playfulChanged, this, &LibraryView::scheduleRebuild);
    connect(&m_prefs, &Prefs::hotKeyCodeChanged, this, &LibraryView::updateTip);
    connect(&m_prefs, &Prefs::hotKeyModifiersChanged, this, &LibraryView::updateTip);
    rebuild();
}

QString LibraryView::query() const {
    return m_search->text();
}

void LibraryView::setQuery(const QString &query) {
    m_search->setText(query);
}

void LibraryView::reset() {
    m_search->clear();
    m_search->setFocus(Qt::PopupFocusReason);
}

QList<Instruction> LibraryView::listed() const {
    return m_store.filtered(query());
}

QStringList LibraryView::rowMenuItems() {
    return {QStringLiteral("Paste"), QStringLiteral("Change…"), QStringLiteral("Make a copy"),
            QString(), QStringLiteral("Delete…")};
}

QStringList LibraryView::moreMenuItems() {
    return {QStringLiteral("Change…"), QStringLiteral("Make a copy"),
            QStringLiteral("Copy the words"), QString(), QStringLiteral("Delete…")};
}

void LibraryView::hoverEntered(const QUuid &id) {
    if (m_hovered == id)
        return;
    m_hovered = id;
    scheduleRebuild();
}

void LibraryView::hoverLeft(const QUuid &id) {
    if (m_hovered != id)
        return;
    m_hovered.reset();
    scheduleRebuild();
}

void LibraryView::scheduleRebuild() {
    m_rebuild.start();
}

bool LibraryView::rowsBusy() const {
    // A row's menu or the delete question is open: its row must stay until it closes.
    const QWidget *popup = QApplication::activePopupWidget();
    return (popup && popup != window()) || QApplication::activeModalWidget();
}

void LibraryView::pickFirst() {
    const QList<Instruction> list = listed();
    if (!list.isEmpty() && m_onPick)
        m_onPick(list.first());
}

void LibraryView::updateTip() {
    const QString shortcut =
        m_actions.describeShortcut
            ? m_actions.describeShortcut(m_prefs.hotKeyCode(), m_prefs.hotKeyModifiers())
            : plainShortcutText(m_prefs.hotKeyCode(), m_prefs.hotKeyModifiers());
    const auto reach = m_actions.shortcutReach ? m_actions.shortcutReach()
                                               : MenuPresenter::ShortcutReach::everyApp;
    m_tip->setText(MenuPresenter::tip(shortcut, m_prefs.playful(), reach));
}

void LibraryView::rebuild() {
    if (rowsBusy()) {
        m_rebuild.start(100);
        return;
    }
    m_rebuild.stop();
    m_clear->setVisible(!query().isEmpty());
    updateTip();
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;
    const QList<Instruction> list = listed();
    const bool playful = m_prefs.playful();
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    if (list.isEmpty()) {
        column->setContentsMargins(16, 0, 16, 0);
        column->addStretch(1);
        column->addWidget(makeEmptyState(m_store.items().isEmpty(), playful));
        column->addStretch(1);
    } else {
        column->setContentsMargins(6, 0, 6, 8);
        column->setSpacing(2);
        for (const MenuPresenter::Group &group : MenuPresenter::groups(list)) {
            auto *heading = new QLabel(group.heading(), content);
            heading->setTextFormat(Qt::PlainText);
            heading->setContentsMargins(14, 12, 14, 4);
            heading->setAccessibleDescription(QStringLiteral("heading"));
            WBFont::apply(heading, TextStyle::caption, FontWeight::semibold);
            WBFont::secondary(heading);
            column->addWidget(heading);
            for (const Instruction &item : group.items)
                column->addWidget(makeRow(item));
        }
        column->addStretch(1);
    }
    m_scroll->setWidget(content);
    WBFont::restyle(content, Palette::lookOf(this));
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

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
            if (m_actions.openEditor)
                m_actions.openEditor(std::nullopt);
        });
        layout->addWidget(add, 0, Qt::AlignHCenter);
    }
    return box;
}

void LibraryView::askDelete(const Instruction &item) {
    bool agreed = false;
    if (m_actions.confirmDelete) {
        agreed = m_actions.confirmDelete(item);
    } else {
        QMessageBox box(QMessageBox::Warning, MenuPresenter::deleteQuestion(item.title),
                        MenuPresenter::deleteQuestion(item.title), QMessageBox::NoButton, this);
        box.setInformativeText(QStringLiteral("You can't undo this."));
        QPushButton *remove = box.addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
        box.addButton(QStringLiteral("Keep it"), QMessageBox::RejectRole);
        box.setDefaultButton(remove);
        box.exec();
        agreed = box.clickedButton() == remove;
    }
    if (agreed && m_actions.remove)
        m_actions.remove(item);
}

QWidget *LibraryView::makeRow(const Instruction &item) {
    auto *row = new LibraryRow;
    row->setCursor(Qt::PointingHandCursor);
    row->highlighted = m_hovered == item.id;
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
    auto change = [this, item] {
        if (m_actions.openEditor)
            m_actions.openEditor(item);
    };
    auto copy = [this, item] {
        if (m_actions.duplicate)
            m_actions.duplicate(item);
    };
    if (row->highlighted) {
        const QColor colour = Palette::secondaryText(Palette::lookOf(this));
        auto *pencil = symbolButton(QStringLiteral("pencil"), colour,
                                    QStringLiteral("Change ") + item.title, row);
        connect(pencil, &QToolButton::clicked, this, change);
        auto *more = symbolButton(QStringLiteral("ellipsis.circle"), colour,
                                  QStringLiteral("More options for ") + item.title, row);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        auto *menu = new QMenu(more);
        menu->addAction(QStringLiteral("Change…"), this, change);
        menu->addAction(QStringLiteral("Make a copy"), this, copy);
        menu->addAction(QStringLiteral("Copy the words"), this, [this, item] {
            if (m_actions.copyText)
                m_actions.copyText(item.text);
        });
        menu->addSeparator();
        menu->addAction(QStringLiteral("Delete…"), this, [this, item] { askDelete(item); });
        more->setMenu(menu);
        layout->addWidget(pencil);
        layout->addWidget(more);
    }

    row->entered = [this, id] { hoverEntered(id); };
    row->left = [this, id] { hoverLeft(id); };
    row->clicked = [this, item] {
        if (m_onPick)
            m_onPick(item);
    };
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
