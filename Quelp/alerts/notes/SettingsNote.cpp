/*
 * Builds the note's box and keeps it in step with its inputs. A change signal or the widget coming
 * on screen leads to `reread`, which asks the subclass's `compute` for a note; `showNote` then
 * fills the labels and button or hides the box. While the widget is shown, a timer asks for fresh
 * state, and changes come back through the same signal.
 */
#include "Quelp/alerts/notes/SettingsNote.h"

#include "Quelp/alerts/notes/AlertPermissions.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/desktopsettings/DesktopSettings.h"
#include "Quelp/settings/Prefs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// Does not call `reread`: `compute` is pure virtual and the subclass's members do not exist yet.
// Each subclass calls it at the end of its own constructor. Permissions and settings are held by
// reference and must outlive the note.
SettingsNote::SettingsNote(AlertPermissions &permissions, DesktopSettings &settings,
                           QWidget *parent)
    : QWidget(parent), m_permissions(permissions), m_settings(settings), m_box(new QWidget(this)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);

    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    m_symbol = new QLabel(m_box);
    m_line = RichLabel::plain(QString(), m_box);
    WBFont::apply(m_line, TextStyle::callout, FontWeight::semibold);
    top->addWidget(m_symbol, 0, Qt::AlignTop);
    top->addWidget(m_line, 1, Qt::AlignTop);
    column->addLayout(top);
    m_steps = RichLabel::marked(QString(), m_box);
    WBFont::apply(m_steps, TextStyle::callout);
    WBFont::secondary(m_steps);
    column->addWidget(m_steps);
    m_button = new WBButton(QString(), WBButton::Kind::secondary, false, m_box);
    WBFont::apply(m_button, TextStyle::body);
    column->addWidget(m_button, 0, Qt::AlignLeft);

    // Looks the place up at the click, so the button follows the current note, not the one it was
    // first shown with.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_note)
            m_settings.open(m_note->place);
    });
    connect(&permissions, &AlertPermissions::changed, this, &SettingsNote::reread);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_permissions.refresh(); });
    m_timer.setInterval(refreshMs);
    m_box->hide();
}

void SettingsNote::reread() {
    m_note = compute();
    showNote();
}

void SettingsNote::showNote() {
    // Only the inner box is hidden. The outer widget stays shown, so its timer keeps running and a
    // later note can still appear.
    m_box->setVisible(m_note.has_value());
    if (!m_note) {
        // The tint is painted by this widget, not by the box, so it needs a repaint of its own to
        // go away.
        QWidget::update();
        return;
    }
    const Look look = Palette::lookOf(this);
    const int size = QFontMetrics(m_line->font()).height();
    m_symbol->setPixmap(
        Symbols::pixmap(m_note->symbol, Palette::orange(look), size, devicePixelRatioF()));
    m_line->setText(m_note->line);
    RichLabel::setMarked(m_steps, m_note->steps);
    m_button->setText(m_note->button);
    m_button->setVisible(m_note->showButton);
    m_button->setAccessibleDescription(m_note->buttonHint);
    m_button->updateGeometry();
    QWidget::update();
}

void SettingsNote::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Asked before reading, so an answer given at once is already used; one that comes later
    // arrives through `changed`.
    m_permissions.refresh();
    reread();
    m_timer.start();
}

void SettingsNote::hideEvent(QHideEvent *event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}

bool SettingsNote::event(QEvent *event) {
    // The symbol's colour is fixed in its pixmap, so a change of look must build it again. The
    // note itself is not computed anew.
    if (event->type() == WBRoot::lookChangeEvent())
        showNote();
    return QWidget::event(event);
}

void SettingsNote::paintEvent(QPaintEvent *) {
    if (!m_note)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The outline follows the box's geometry, so the tint lies exactly behind the labels and
    // button.
    path.addRoundedRect(QRectF(m_box->geometry()), 8, 8);
    QColor fill = Palette::orange(Palette::lookOf(this));
    fill.setAlphaF(0.12f);
    painter.fillPath(path, fill);
}

PreviewsHiddenNote::PreviewsHiddenNote(DesktopSettingsGuide guide, AlertPermissions &permissions,
                                       DesktopSettings &settings, QWidget *parent)
    : SettingsNote(permissions, settings, parent), m_guide(std::move(guide)) {
    // Called once `m_guide` is set, since `compute` reads it.
    reread();
}

std::optional<NoteTexts::Note> PreviewsHiddenNote::compute() const {
    return NoteTexts::previewsNote(m_guide, permissions().notificationsAllowed(),
                                   permissions().previewsHidden());
}

SoundsOffNote::SoundsOffNote(DesktopSettingsGuide guide, AlertPermissions &permissions,
                             Prefs &prefs, DesktopSettings &settings, QWidget *parent)
    : SettingsNote(permissions, settings, parent), m_guide(std::move(guide)), m_prefs(prefs) {
    // The chosen alert sound is a preference and not part of what `AlertPermissions` publishes, so
    // it needs its own connection.
    connect(&prefs, &Prefs::alertSoundChanged, this, &SoundsOffNote::reread);
    reread();
}

std::optional<NoteTexts::Note> SoundsOffNote::compute() const {
    return NoteTexts::soundsNote(m_guide, permissions().notificationsAllowed(),
                                 m_prefs.alertSound(), permissions().soundProblem());
}
