/*
 * Lays out the popover's content as header, frog row, usage section, library and footer. The
 * constructor makes these parts once; the refresh methods then fill in pictures, texts and
 * colours, and only the usage section is torn down and built again. Signals from the moods and the
 * usage meter refresh just the part they touch, while a change of the playful setting or the look
 * refreshes everything. The size comes from MenuPresenter and is set as fixed, so the parts share
 * a given height.
 */
#include "Quelp/menubar/MenuView.h"

#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/menubar/FrogView.h"
#include "Quelp/menubar/MenuBarIcon.h"
#include "Quelp/menubar/MenuPresenter.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageMeter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QColor colour = Palette::primaryText(Palette::lookOf(parent));
    colour.setAlphaF(0.12f);
    // HexArgb carries the alpha into the style sheet; the short form of the name would drop it and
    // draw the line at full strength.
    line->setStyleSheet(QStringLiteral("color: %1; background: %1; border: none;")
                            .arg(colour.name(QColor::HexArgb)));
    return line;
}

// The still head in one colour: the tray frame's alpha, filled with `colour`.
QPixmap tinted(const MenuBarIcon::ImageRef &image, const QColor &colour) {
    QImage picture = image->picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), colour);
    painter.end();
    // Keeps the pixel ratio of the frame, so that the label shows the head at its intended size
    // and not enlarged.
    picture.setDevicePixelRatio(image->picture.devicePixelRatio());
    return QPixmap::fromImage(picture);
}

} // namespace

MenuView::MenuView(Services services, MenuActions actions, LibraryView::Pick onPick,
                   QWidget *parent)
    : QWidget(parent), m_s(services), m_actions(std::move(actions)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // makeHeader reads m_actions to decide on the updates entry, so the actions must be in place
    // by now.
    layout->addWidget(makeHeader());

    m_frogRow = new QWidget(this);
    auto *frogLayout = new QHBoxLayout(m_frogRow);
    frogLayout->setContentsMargins(16, 0, 16, 4);
    frogLayout->setSpacing(12);
    m_frog = new FrogView(m_s.moods->picture(), 104, Palette::lookOf(this).reduceMotion, m_frogRow);
    m_says = new QLabel(m_frogRow);
    m_says->setTextFormat(Qt::PlainText);
    m_says->setWordWrap(true);
    WBFont::apply(m_says, TextStyle::callout, FontWeight::medium);
    frogLayout->addWidget(m_frog);
    // The stretch gives the sentence all the width that the frog leaves, and the text wraps within
    // it.
    frogLayout->addWidget(m_says, 1);
    layout->addWidget(m_frogRow);

    m_usageBox = new QWidget(this);
    m_usageLayout = new QVBoxLayout(m_usageBox);
    m_usageLayout->setContentsMargins(16, 0, 16, 0);
    m_usageLayout->setSpacing(12);
    layout->addWidget(m_usageBox);
    layout->addSpacing(10);
    layout->addWidget(divider(this));

    m_library = new LibraryView(*m_s.store, *m_s.prefs, m_actions, std::move(onPick), this);
    // The only stretch factor in this column: the library takes the height that the other parts
    // leave, and gives it up when the usage section grows.
    layout->addWidget(m_library, 1);
    layout->addWidget(divider(this));
    layout->addWidget(makeFooter());

    connect(m_s.prefs, &Prefs::playfulChanged, this, &MenuView::refreshAll);
    connect(m_s.moods, &MoodCenter::moodChanged, this, &MenuView::refreshFrogRow);
    connect(m_s.moods, &MoodCenter::spokenChanged, this, &MenuView::refreshFrogRow);
    connect(m_s.moods, &MoodCenter::celebrateFirstSavedChanged, this, &MenuView::refreshFrogRow);
    connect(m_s.usage, &UsageMeter::recordsChanged, this, &MenuView::refreshUsage);
    connect(m_s.usage, &UsageMeter::nowChanged, this, &MenuView::refreshUsage);
    // Comes last because the refresh methods use m_head, m_frog and m_usageLayout without checking
    // them.
    refreshAll();
}

QSize MenuView::sizeHint() const {
    return MenuPresenter::size(Palette::lookOf(this).scale, m_s.prefs->playful());
}

bool MenuView::event(QEvent *event) {
    // The root is walking its children when it sends this: rebuild after it is done. The size
    // follows at once, so that the popover is placed with it when it first opens.
    if (event->type() == WBRoot::lookChangeEvent()) {
        setFixedSize(sizeHint());
        // The queued call belongs to this view, so it is dropped if the view is destroyed first.
        QMetaObject::invokeMethod(this, &MenuView::refreshAll, Qt::QueuedConnection);
    }
    return QWidget::event(event);
}

void MenuView::opened() {
    // The other parts follow their signals even while the popover is hidden and need nothing at
    // opening.
    m_library->reset();
}

QWidget *MenuView::makeHeader() {
    auto *header = new QWidget(this);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 14, 16, 12);
    m_head = new QLabel(header);
    auto *name = new QLabel(QStringLiteral("Quelp"), header);
    WBFont::apply(name, TextStyle::headline);
    m_gearButton = new QToolButton(header);
    m_gearButton->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once; the style below
    // removes the small arrow that Qt would add.
    m_gearButton->setPopupMode(QToolButton::InstantPopup);
    m_gearButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    m_gearButton->setAccessibleName(QStringLiteral("Settings and more"));
    m_gearButton->setCursor(Qt::PointingHandCursor);
    m_gear = new QMenu(m_gearButton);
    const QStringList items = MenuPresenter::gearItems(bool(m_actions.checkForUpdates));
    const std::function<void()> calls[] = {
        m_actions.openSettings,       m_actions.showTour,           m_actions.checkForUpdates,
        m_actions.importInstructions, m_actions.exportInstructions, m_actions.quit};
    // Texts and calls are matched by position. A divider uses up no call, and without an updates
    // entry slot 2 is passed over: the third text is then the import, which takes slot 3.
    std::size_t next = 0;
    for (const QString &item : items) {
        if (item.isEmpty()) {
            m_gear->addSeparator();
            continue;
        }
        if (next == 2 && !m_actions.checkForUpdates)
            ++next;
        // Copied, and captured by value below, because the array is gone once this method returns.
        const std::function<void()> call = calls[next++];
        m_gear->addAction(item, this, [call] {
            // An entry whose action is unset stays in the menu and does nothing when chosen.
            if (call)
                call();
        });
    }
    m_gearButton->setMenu(m_gear);
    layout->addWidget(m_head);
    layout->addWidget(name);
    layout->addStretch(1);
    layout->addWidget(m_gearButton);
    return header;
}

QWidget *MenuView::makeFooter() {
    auto *footer = new QWidget(this);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto *add = new QPushButton(QStringLiteral("New"), footer);
    add->setFlat(true);
    add->setCursor(Qt::PointingHandCursor);
    add->setAccessibleName(QStringLiteral("New saved instruction"));
    // refreshHeader finds the button by this name to give it its icon, so the two texts must stay
    // the same.
    add->setObjectName(QStringLiteral("newInstruction"));
    connect(add, &QPushButton::clicked, this, [this] {
        // The empty optional tells the editor that there is no existing instruction to open.
        if (m_actions.openEditor)
            m_actions.openEditor(std::nullopt);
    });
    layout->addWidget(add);
    return footer;
}

void MenuView::refreshHeader() {
    const Look look = Palette::lookOf(this);
    const FrogMood mood =
        MenuPresenter::headerSleeps(m_s.prefs->playful()) ? FrogMood::sleepy : FrogMood::finished;
    // Only the alpha of the frame is used; the colour is taken from the look at each refresh.
    m_head->setPixmap(tinted(MenuBarIcon::image(mood, {}, false), Accent::textColor(look)));
    m_gearButton->setIcon(
        Symbols::icon(QStringLiteral("gearshape"), Palette::primaryText(look), 18));
    // The constructor makes the footer after the header, and this method depends on neither order:
    // without the button it simply sets no icon.
    if (auto *add = findChild<QPushButton *>(QStringLiteral("newInstruction")))
        add->setIcon(Symbols::icon(QStringLiteral("plus"), Accent::textColor(look), 14));
}

void MenuView::refreshFrogRow() {
    const bool playful = m_s.prefs->playful();
    m_frogRow->setVisible(playful);
    // Filled in even while the row is hidden, so that it is up to date when the playful look comes
    // back.
    m_frog->setPicture(m_s.moods->picture());
    // The constructor passed the value of that moment, so a later change has to be handed on here.
    m_frog->setReduceMotion(Palette::lookOf(this).reduceMotion);
    m_says->setText(m_s.moods->says());
}

void MenuView::refreshUsage() {
    // takeAt(0) moves the remaining items up, so the loop ends when none is left. A layout item
    // does not own its widget, so both are deleted.
    while (QLayoutItem *item = m_usageLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QVector<UsageServiceID> services = m_s.usage->activeServices();
    const Look look = Palette::lookOf(this);
    switch (MenuPresenter::usageSection(static_cast<int>(services.size()), m_s.prefs->playful())) {
    case MenuPresenter::UsageSection::cards:
        for (UsageServiceID service : services)
            if (m_s.cards)
                m_usageLayout->addWidget(m_s.cards->card(service, true, m_usageBox));
        break;
    case MenuPresenter::UsageSection::note: {
        auto *row = new QWidget(m_usageBox);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto *symbol = new QLabel(row);
        symbol->setPixmap(Symbols::pixmap(QStringLiteral("number"), Palette::secondaryText(look),
                                          16, devicePixelRatioF()));
        auto *note = new QLabel(MenuPresenter::usageNote, row);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        WBFont::apply(note, TextStyle::callout);
        WBFont::secondary(note);
        rowLayout->addWidget(symbol, 0, Qt::AlignVCenter);
        rowLayout->addWidget(note, 1);
        m_usageLayout->addWidget(row);
        break;
    }
    case MenuPresenter::UsageSection::nothing:
        break;
    }
    // Counts the rows really added, so the box also disappears when services are active but no
    // card maker is set.
    m_usageBox->setVisible(m_usageLayout->count() > 0);
    // The rows have just been made, so they get the present look here rather than at the next
    // change.
    WBFont::restyle(m_usageBox, look);
}

void MenuView::refreshAll() {
    refreshHeader();
    refreshFrogRow();
    refreshUsage();
    // The playful setting changes the height by 70, so the size is set again along with the
    // content.
    setFixedSize(sizeHint());
}
