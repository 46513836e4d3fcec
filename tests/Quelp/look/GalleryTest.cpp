// Screenshots of every piece of the kit at the three text sizes, and in the dark and
// high-contrast looks, for a person to look at (build/screenshots/).
#include "LookRig.h"
#include "Quelp/alerts/notes/SettingsNote.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/look/Card.h"
#include "Quelp/look/LegalLinks.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/PanelSurface.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/TextSizePicker.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/platform/desktopsettings/FakeDesktopSettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

namespace {

const DesktopSettingsGuide gnome(DesktopKind::gnome, QStringLiteral("Accessibility"));
const DesktopSettingsGuide plainDesktop(DesktopKind::other, std::nullopt);

// A padded column around the piece, as a window would hold it.
QWidget *padded(QWidget *piece) {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(piece);
    column->addStretch();
    return box;
}

QWidget *textStyles() {
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    const std::pair<TextStyle, const char *> styles[] = {
        {TextStyle::largeTitle, "Large title"}, {TextStyle::title, "Title"},
        {TextStyle::title2, "Title 2"},         {TextStyle::title3, "Title 3"},
        {TextStyle::headline, "Headline"},      {TextStyle::subheadline, "Subheadline"},
        {TextStyle::body, "Body 0123456789"},   {TextStyle::callout, "Callout"},
        {TextStyle::footnote, "Footnote"},      {TextStyle::caption, "Caption"},
    };
    for (const auto &[style, name] : styles) {
        auto *label = RichLabel::plain(QString::fromUtf8(name), box);
        WBFont::apply(label, style);
        column->addWidget(label);
    }
    auto *secondary = RichLabel::plain(QStringLiteral("Secondary caption"), box);
    WBFont::apply(secondary, TextStyle::caption);
    WBFont::secondary(secondary);
    column->addWidget(secondary);
    auto *link = RichLabel::marked(QStringLiteral("A sentence with **bold** words & <tags>"), box);
    WBFont::apply(link, TextStyle::body);
    column->addWidget(link);
    return box;
}

QWidget *symbols(const Look &look) {
    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    int i = 0;
    for (const QString &name : Symbols::names()) {
        auto *icon = new QLabel(box);
        icon->setPixmap(Symbols::pixmap(
            name, i % 2 ? Accent::textColor(look) : Palette::primaryText(look), 24));
        auto *label = RichLabel::plain(name, box);
        WBFont::apply(label, TextStyle::caption);
        grid->addWidget(icon, i / 2, (i % 2) * 2);
        grid->addWidget(label, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    return box;
}

QWidget *surfaceWithButtons() {
    auto *surface = new PanelSurface(14);
    auto *column = new QVBoxLayout(surface);
    column->setContentsMargins(18, 18, 18, 18);
    auto *title = RichLabel::plain(QStringLiteral("This looks like a bank card number"), surface);
    WBFont::apply(title, TextStyle::headline);
    column->addWidget(title);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(new WBButton(QStringLiteral("Don't paste"), WBButton::Kind::secondary));
    row->addWidget(new WBButton(QStringLiteral("Paste anyway"), WBButton::Kind::primary));
    column->addLayout(row);
    return surface;
}

QWidget *cardWithDots() {
    auto *card = new Card;
    auto *title = RichLabel::plain(QStringLiteral("Claude Code"), card);
    WBFont::apply(title, TextStyle::headline);
    card->add(title);
    card->add(new StatusDot(true, QStringLiteral("Connected")));
    card->add(new StatusDot(false, QStringLiteral("Not connected")));
    card->add(new LegalLinks(
        [](const QString &key) -> std::optional<QString> {
            return QStringLiteral("https://quelp.example/") + key;
        },
        [](const QUrl &) {}));
    return card;
}

struct Variant {
    QString name;
    qint64 textSize;
    bool highContrast;
    bool dark;
};

QList<Variant> variants() {
    return {{QStringLiteral("standard"), 0, false, false},
            {QStringLiteral("large"), 1, false, false},
            {QStringLiteral("extra-large"), 2, false, false},
            {QStringLiteral("standard-dark"), 0, false, true},
            {QStringLiteral("standard-high-contrast"), 0, true, false}};
}

void shoot(const QString &piece, const std::function<QWidget *(LookRig &)> &build,
           int width = 460) {
    for (const Variant &variant : variants()) {
        SCOPED_TRACE(variant.name.toStdString());
        LookRig rig;
        DesktopLook desktop = LookRig::compositing();
        desktop.dark = variant.dark;
        rig.desktop.setLook(desktop);
        rig.prefs.setTextSize(variant.textSize);
        rig.prefs.setHighContrast(variant.highContrast);
        auto root = rig.root([&] { return padded(build(rig)); }, width);
        const QImage image = screenshot(root.get(), piece + QLatin1Char('-') + variant.name);
        EXPECT_FALSE(image.isNull());
    }
}

TEST(Gallery, FontsResolve) {
    expectFontResolved();
}

TEST(Gallery, TextStyles) {
    shoot(QStringLiteral("TextStyles"), [](LookRig &) { return textStyles(); });
}

TEST(Gallery, Symbols) {
    shoot(QStringLiteral("Symbols"), [](LookRig &rig) { return symbols(rig.kit.look()); });
}

TEST(Gallery, SurfaceAndButtons) {
    shoot(QStringLiteral("PanelSurface-buttons"), [](LookRig &) { return surfaceWithButtons(); });
}

TEST(Gallery, CardStatusDotsAndLinks) {
    shoot(QStringLiteral("Card"), [](LookRig &) { return cardWithDots(); });
}

TEST(Gallery, TextSizePicker) {
    shoot(QStringLiteral("TextSizePicker"),
          [](LookRig &rig) { return new TextSizePicker(rig.prefs); });
}

TEST(Gallery, AccessibilityExplainer) {
    static FakeDesktopSettings settings;
    for (bool allowed : {false, true}) {
        const QString name = QStringLiteral("AccessibilityExplainer-") +
                             (allowed ? QStringLiteral("allowed") : QStringLiteral("not-allowed"));
        shoot(name, [allowed](LookRig &) {
            return new AccessibilityExplainer(
                gnome, [allowed] { return allowed; }, settings);
        });
    }
    shoot(QStringLiteral("AccessibilityExplainer-other-desktop"), [](LookRig &) {
        return new AccessibilityExplainer(
            plainDesktop, [] { return false; }, settings);
    });
}

TEST(Gallery, Notes) {
    static FakeDesktopSettings settings;
    static FakePermissions permissions;
    permissions.allowed = true;
    permissions.hidden = true;
    shoot(QStringLiteral("PreviewsHiddenNote"),
          [](LookRig &) { return new PreviewsHiddenNote(gnome, permissions, settings); });
    const std::pair<SoundProblems::Problem, const char *> problems[] = {
        {SoundProblems::Problem::notificationsSoundOff, "sound-off"},
        {SoundProblems::Problem::muted, "muted"},
        {SoundProblems::Problem::volumeZero, "volume-zero"},
        {SoundProblems::Problem::alertVolumeZero, "alert-volume-zero"},
    };
    for (const auto &[problem, name] : problems) {
        permissions.problem = problem;
        shoot(QStringLiteral("SoundsOffNote-") + QLatin1String(name), [](LookRig &rig) {
            return new SoundsOffNote(gnome, permissions, rig.prefs, settings);
        });
    }
}

} // namespace
