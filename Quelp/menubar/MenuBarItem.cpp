/*
 * Keeps the tray icon in step with the mood, the look, the settings and the usage counts, and
 * opens the popover or a plain window. Signals feed two paths: moodChanged and showFrame choose
 * the head, while update chooses the dot, the title and the tooltip. Both end in trayIcon, which
 * draws the icon from a frame and m_dot, and both skip that work when nothing they draw has
 * changed. A click goes through togglePopover, which notes the application in front before it
 * touches the popover; closing ends in popoverDidClose, which reports back to the mood centre.
 */
#include "Quelp/menubar/MenuBarItem.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/menubar/PopoverPanel.h"
#include "Quelp/mood/MoodCenter.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageMeter.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {

QColor dotColour(MenuBarLabel::Dot dot) {
    switch (dot) {
    case MenuBarLabel::Dot::red:
        return QColor(0xFF, 0x3B, 0x30);
    case MenuBarLabel::Dot::orange:
        return QColor(0xFF, 0x95, 0x00);
    case MenuBarLabel::Dot::green:
        break;
    }
    // Green is returned after the switch so that every path yields a colour, while the switch
    // still names each Dot value.
    return QColor(0x34, 0xC7, 0x59);
}

// A click on the icon while the popover is open first closes it as an outside click; the
// activation that follows must not open it again at once.
constexpr qint64 reopenGuardMs = 250;

} // namespace

MenuBarItem::MenuBarItem(Services services, std::function<QWidget *()> buildPopover,
                         std::function<void()> opened, QObject *parent)
    : QObject(parent), m_s(services), m_build(std::move(buildPopover)),
      m_opened(std::move(opened)) {
    PopoverPanel::installAccessibility();
    m_moodBegan.start();
    // Integer division gives 66 ms, a touch faster than fifteen frames a second.
    m_moveTimer.setInterval(1000 / 15);
    connect(&m_moveTimer, &QTimer::timeout, this, &MenuBarItem::showFrame);

    m_menu.addAction(QStringLiteral("Quit Quelp"), qApp, &QCoreApplication::quit);
    m_tray.setContextMenu(&m_menu);
    connect(&m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Context and middle clicks are ignored here, so asking for the menu does not also
                // toggle the popover.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    togglePopover();
            });

    connect(m_s.moods, &MoodCenter::moodChanged, this, &MenuBarItem::moodChanged);
    connect(m_s.moods, &MoodCenter::spokenChanged, this, &MenuBarItem::update);
    // Both calls are needed: the setting decides the head and its motion in moodChanged, and the
    // wording of the label in update.
    connect(m_s.prefs, &Prefs::playfulChanged, this, [this] {
        moodChanged();
        update();
    });
    connect(m_s.prefs, &Prefs::showUsageInMenuBarChanged, this, &MenuBarItem::update);
    connect(m_s.usage, &UsageMeter::recordsChanged, this, &MenuBarItem::update);
    connect(m_s.usage, &UsageMeter::nowChanged, this, &MenuBarItem::update);
    connect(m_s.kit, &LookKit::lookChanged, this, [this](const Look &before, const Look &now) {
        // A change of motion or contrast starts the mood over, which also starts or stops the
        // timer. A switch between dark and light alone keeps the motion at its present point and
        // only asks for the frame again.
        if (before.reduceMotion != now.reduceMotion || before.systemContrast != now.systemContrast)
            moodChanged();
        else if (before.dark != now.dark)
            showFrame();
    });

    // Another window of ours coming to the front (settings, the editor, the tour) closes the
    // popover; its own menus and questions do not.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!popoverShown())
            return;
        // Null means that none of our windows has the focus, which is not the case handled here.
        if (!window)
            return;
        // A visible top-level panel has its native window, so the handle is not null at this
        // point.
        const QWindow *own = m_popover->windowHandle();
        // Qt::Popup is made of several bits and shares one with every ordinary window. Comparing
        // with the whole value matters: a test for non-zero would take the settings window for a
        // popup and leave the popover open.
        if (window == own || window->transientParent() == own ||
            (window->flags() & Qt::Popup) == Qt::Popup)
            return;
        closePopover();
    });

    // The tray gets a picture before show, since Qt warns about a visible tray icon without one.
    // With m_shown filled, moodChanged redraws only for a different frame and update can put the
    // dot on at once.
    m_shown = currentIcon({});
    m_tray.setIcon(trayIcon(m_shown));
    moodChanged();
    update();
    m_tray.show();
}

// Defined here because the unique_ptr members need the complete types to delete them; the header
// only declares PopoverPanel and QWidget.
MenuBarItem::~MenuBarItem() = default;

PopoverPanel *MenuBarItem::popover() const {
    return m_popover.get();
}

bool MenuBarItem::popoverShown() const {
    // The panel is kept after it closes, so its existence alone does not mean that it is open.
    return m_popover && m_popover->isVisible();
}

void MenuBarItem::closePopover() {
    if (popoverShown())
        m_popover->hide();
}

double MenuBarItem::elapsed() const {
    return clock ? clock() : static_cast<double>(m_moodBegan.elapsed()) / 1000.0;
}

bool MenuBarItem::reduceMotion() const {
    return m_s.kit->look().reduceMotion;
}

bool MenuBarItem::dark() const {
    return m_s.kit->look().dark;
}

// The popover is still up, but another program has come forward since it opened (a
// notification click raises the chat's window; the popup's grab does not see the window
// manager's activation): the user has moved on, and a click on the icon means "open", not
// "close".
bool MenuBarItem::userMovedOn(const std::optional<FrontAppInfo> &front) const {
    // With no known front application, or with Quelp itself in front, the user has not moved on.
    if (!front || front->pid == QCoreApplication::applicationPid())
        return false;
    // If nothing was known at the opening, any other program seen now counts as a move. Opened
    // over process 100, a front process of 100 gives false and 200 gives true.
    return !m_frontAtOpen || m_frontAtOpen->pid != front->pid;
}

void MenuBarItem::togglePopover() {
    // Asked first, because closing or opening the popover can change which application is in
    // front.
    const std::optional<FrontAppInfo> front = m_s.frontApp ? m_s.frontApp->front() : std::nullopt;
    if (popoverShown()) {
        // Must be worked out before m_frontAtOpen is overwritten below. A stale popover is closed
        // and opened again by the same click; the reopen guard sits in the other branch and does
        // not stop that.
        const bool stale = userMovedOn(front);
        closePopover();
        if (!stale)
            return;
    } else if (m_popover && m_popover->sinceClosed() < reopenGuardMs) {
        // A click 100 ms after the close is dropped here; one after 300 ms opens the popover.
        return;
    }
    m_frontAtOpen = front;
    // An unknown application clears the target of a pick, and another program becomes the target.
    // With Quelp itself in front, the earlier target stays.
    if (!front || front->unknown)
        m_previousApp.reset();
    else if (front->pid != QCoreApplication::applicationPid())
        m_previousApp = front; // our own process is never the place a pick goes
    const bool wayland = waylandSession();
    // Made on the first click and kept from then on, so its kind is settled once. Without a
    // builder the panel holds an empty widget.
    if (!m_popover) {
        m_popover = std::make_unique<PopoverPanel>(m_build ? m_build() : new QWidget, nullptr,
                                                   wayland ? PopoverPanel::Kind::focusedWindow
                                                           : PopoverPanel::Kind::popup);
        connect(m_popover.get(), &PopoverPanel::closed, this, &MenuBarItem::popoverDidClose);
    }
    // Runs before the popover is placed, so its content is ready when it appears.
    if (m_opened)
        m_opened();
    if (m_popover->kind() == PopoverPanel::Kind::focusedWindow)
        m_popover->openAtIcon(m_tray.geometry());
    else
        m_popover->openAt(m_tray.geometry(), QCursor::pos());
}

bool MenuBarItem::waylandSession() {
    // Either sign is enough, and WAYLAND_DISPLAY counts even when it is set to an empty text.
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool MenuBarItem::trayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void MenuBarItem::openAsWindow() {
    // The builder runs again for this window, because a widget has one parent and the popover's
    // content cannot sit in both places.
    if (!m_window) {
        m_window = std::make_unique<QWidget>(nullptr, Qt::Window);
        m_window->setWindowTitle(QStringLiteral("Quelp"));
        m_window->setObjectName(QStringLiteral("quelpMenuWindow"));
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_build ? m_build() : new QWidget);
        // The window takes its size from the content and follows it when that changes; the user
        // cannot resize it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    m_previousApp.reset(); // a pick from this window has no other app to go back to
    if (m_opened)
        m_opened();
    m_window->show();
    // show does nothing for a window that is already visible, so these two calls are what bring it
    // forward the second time.
    m_window->raise();
    m_window->activateWindow();
}

void MenuBarItem::popoverDidClose() {
    QToolTip::hideText(); // no tooltip of the popover stays behind
    // The celebration is switched off and the state marked as seen before refresh, so that the
    // refresh starts from both changes.
    m_s.moods->setCelebrateFirstSaved(false);
    m_s.moods->state().seen();
    m_s.moods->refresh();
}

MenuBarIcon::ImageRef MenuBarItem::currentIcon(const MenuBarIcon::Pose &pose) const {
    // In the plain look neither the mood nor the pose counts: it is one still head.
    if (!m_s.prefs->playful())
        return MenuBarIcon::image(FrogMood::finished, {}, false);
    return MenuBarIcon::image(m_s.moods->mood(), pose, dark());
}

void MenuBarItem::moodChanged() {
    m_moodBegan.restart();
    // Stopped before showFrame, which then draws the new mood in its resting pose instead of a
    // moving one.
    m_moveTimer.stop();
    showFrame();
    // The timer runs only for a mood that has a pose at second 0, in the playful look and with
    // motion allowed; otherwise no ticks are spent on a still head.
    if (m_s.prefs->playful() && !reduceMotion() && MenuBarIcon::pose(m_s.moods->mood(), 0))
        m_moveTimer.start();
}

void MenuBarItem::showFrame() {
    MenuBarIcon::Pose pose;
    // Without a running timer the default pose stands. When the motion has no pose for the elapsed
    // time it is over: the timer stops and this same call draws the head at rest.
    if (m_moveTimer.isActive()) {
        if (const auto moving = MenuBarIcon::pose(m_s.moods->mood(), elapsed()))
            pose = *moving;
        else
            m_moveTimer.stop();
    }
    const MenuBarIcon::ImageRef frame = currentIcon(pose);
    // Several ticks can give the same frame; leaving early spares the tray a new icon each time.
    if (frame == m_shown)
        return;
    m_shown = frame;
    m_tray.setIcon(trayIcon(frame));
}

namespace {

QImage tinted(const QImage &silhouette, const QColor &colour) {
    QImage image = silhouette;
    QPainter painter(&image);
    // SourceIn keeps the alpha of the silhouette and replaces its colour, so soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

} // namespace

QImage MenuBarItem::panelPicture(const QImage &silhouette, bool dark) {
    const QImage source = silhouette.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QColor body = dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1E, 0x1E, 0x1E);
    const QColor edge = dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(0xF2, 0xF2, 0xF2);
    // The halo: the head in the other colour, spread a little in every direction.
    const QImage halo = tinted(source, edge);
    // A sixteenth of the height, at least one pixel: a head 40 pixels high gets 2.5, one of 16 or
    // less gets 1.
    const double reach = std::max(1.0, source.height() / 16.0);
    QImage picture(source.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Sixteen copies, 22.5 degrees apart, make a full ring. Step 4 is a quarter turn and moves the
    // copy straight down by `reach`.
    for (int step = 0; step < 16; ++step) {
        const double angle = step * 3.14159265358979 / 8.0;
        painter.drawImage(QPointF(reach * std::cos(angle), reach * std::sin(angle)), halo);
    }
    // Drawn last, so that the halo shows only around the body.
    painter.drawImage(0, 0, tinted(source, body));
    painter.end();
    return picture;
}

QIcon MenuBarItem::trayIcon(const MenuBarIcon::ImageRef &frame) const {
    // One colour heads take the panel's text colour; the badge shows the usage dot.
    QImage picture = frame->picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With another ratio the painter would scale its coordinates while width and height still
    // count pixels, and the badge would land in the wrong place.
    picture.setDevicePixelRatio(1);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (frame->isTemplate) {
        // The painter has to let go of the picture before it is replaced. Beginning again resets
        // its settings, hence the second render hint.
        painter.end();
        picture = panelPicture(picture, dark());
        painter.begin(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
    }
    if (m_dot) {
        // For a picture of 46 × 40 pixels r is 6.8 and the centre is at 38.2, 32.2, which puts the
        // circle one pixel from the right and bottom edges.
        const double r = picture.height() * 0.17;
        const QPointF centre(picture.width() - r - 1, picture.height() - r - 1);
        painter.setPen(QPen(dark() ? QColor(0x1E, 0x1E, 0x1E) : Qt::white, r * 0.35));
        painter.setBrush(dotColour(*m_dot));
        painter.drawEllipse(centre, r, r);
    }
    painter.end();
    // Square for the tray: the 23 × 20 frame centred in a 46 × 46 pixel icon.
    QImage square(picture.width(), picture.width(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds arbitrary pixels, which would show above and below the frame.
    square.fill(Qt::transparent);
    QPainter placing(&square);
    // The side of the square is the width, so a 46 × 40 picture moves down by (46 - 40) / 2 = 3
    // pixels.
    placing.drawImage(0, (square.height() - picture.height()) / 2, picture);
    placing.end();
    return QIcon(QPixmap::fromImage(square));
}

void MenuBarItem::update() {
    // These stay empty when usage is switched off or no service has a headline; the badge and the
    // usage text then both disappear.
    std::optional<QString> line;
    std::optional<MenuBarLabel::Dot> dot;
    QString title;
    if (m_s.prefs->showUsageInMenuBar()) {
        if (const auto headline = m_s.usage->headline()) {
            const auto &[service, learned] = *headline;
            const UsageSnapshot snapshot = m_s.usage->snapshot(service);
            dot = MenuBarLabel::dot(learned, snapshot.limitShown.has_value());
            title = MenuBarLabel::title(learned);
            line = MenuBarLabel::line(service, learned, snapshot, &UsageMeter::time);
        }
    }
    const QString label =
        MenuBarLabel::spokenLabel(m_s.prefs->playful(), m_s.moods->spoken(), line);
    // Compared before m_dot is overwritten, but the icon is redrawn only after, since trayIcon
    // reads m_dot.
    const bool dotChanged = dot != m_dot;
    m_dot = dot;
    m_title = title;
    m_label = label;
    const QString tip = MenuBarLabel::tooltip(title, label);
    if (tip != m_tray.toolTip())
        m_tray.setToolTip(tip);
    if (dotChanged && m_shown)
        m_tray.setIcon(trayIcon(m_shown));
}
