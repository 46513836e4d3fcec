// Surfaces, buttons, cards and symbols drawn in their looks: pixel samples of what the kit
// gives as numbers.
#include "LookRig.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/Card.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/PanelSurface.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// `expected` within a few steps per channel (antialiasing and rounding).
void expectNear(QColor actual, QColor expected, int tolerance = 4) {
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << actual.name().toStdString();
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << actual.name().toStdString();
}

QColor over(QColor top, double alpha, QColor below) {
    return QColor(int(top.red() * alpha + below.red() * (1 - alpha) + 0.5),
                  int(top.green() * alpha + below.green() * (1 - alpha) + 0.5),
                  int(top.blue() * alpha + below.blue() * (1 - alpha) + 0.5));
}

// The contrast and compositing flags are put in; opaque and borderOpacity are what should come
// out. The border value is compared only for opaque rows.
struct SurfaceCase {
    const char *name;
    bool highContrast;
    bool compositing;
    bool opaque;
    double borderOpacity;
};

TEST(PanelSurfaceLook, OpaqueOrTranslucentWithItsOutline) {
    const SurfaceCase cases[] = {
        {"high-contrast", true, true, true, 0.7},
        {"solid-no-compositor", false, false, true, 0.15},
        {"translucent", false, true, false, 0.08},
    };
    for (const SurfaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        LookRig rig;
        DesktopLook desktop;
        desktop.compositing = c.compositing;
        // The desktop look and the preference are both set before the root is built, so the
        // surface is made in its final look and no rebuild can leave the pointer stale.
        rig.desktop.setLook(desktop);
        rig.prefs.setHighContrast(c.highContrast);
        PanelSurface *surface = nullptr;
        auto root = rig.root([&] {
            surface = new PanelSurface(12);
            surface->setFixedSize(200, 100);
            return surface;
        });
        const QImage image = surface->grab().toImage();
        screenshot(root.get(), QStringLiteral("PanelSurface-%1").arg(QLatin1String(c.name)));
        const Look look = root->look();
        const QColor centre = image.pixelColor(100, 50);
        if (c.opaque) {
            EXPECT_EQ(centre.alpha(), 255);
        } else {
            // 219 of 255 is an opacity of about 0.86.
            EXPECT_NEAR(centre.alpha(), 219, 3);
        }
        // pixelColor gives the colour with its alpha taken out, so the same background colour is
        // expected from a translucent surface as from an opaque one.
        expectNear(centre, Palette::windowBackground(look), 2);
        // A corner: see-through only where a compositor blends it; without one it would show
        // black, so the surface is square there.
        const QColor corner = image.pixelColor(0, 0);
        EXPECT_EQ(corner.alpha(), c.compositing ? 0 : 255);
        // The top edge's first row lies wholly under the outline.
        if (c.opaque) {
            expectNear(
                image.pixelColor(100, 0),
                over(Palette::primaryText(look), c.borderOpacity, Palette::windowBackground(look)),
                6);
        }
        // The outline takes the text colour, which is darker than the background in this look, so
        // a partly covered row has less red than a clear one.
        if (c.highContrast) {
            // 1.5 points wide: the second row is half covered, the third not at all.
            EXPECT_LT(image.pixelColor(100, 1).red(), image.pixelColor(100, 3).red());
            expectNear(image.pixelColor(100, 3), Palette::windowBackground(look), 2);
        }
    }
}

// The last field is the expected fill. Under high contrast it is the same colour for light and
// dark; without it the two differ.
struct ButtonCase {
    const char *name;
    bool dark;
    bool highContrast;
    QColor primary;
};

TEST(WBButtonLook, PrimaryIsFilledWithTheAccentFill) {
    const ButtonCase cases[] = {
        {"light", false, false, QColor(0x0A, 0x5A, 0x2B)},
        {"dark", true, false, QColor(0x28, 0x84, 0x37)},
        {"high-contrast", false, true, QColor(0x08, 0x4A, 0x24)},
        {"dark-high-contrast", true, true, QColor(0x08, 0x4A, 0x24)},
    };
    for (const ButtonCase &c : cases) {
        SCOPED_TRACE(c.name);
        LookRig rig;
        DesktopLook desktop = LookRig::compositing();
        desktop.dark = c.dark;
        rig.desktop.setLook(desktop);
        rig.prefs.setHighContrast(c.highContrast);
        WBButton *primary = nullptr, *secondary = nullptr;
        auto root = rig.root([&] {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(12, 12, 12, 12);
            layout->addWidget(
                primary = new WBButton(QStringLiteral("Paste anyway"), WBButton::Kind::primary));
            layout->addWidget(
                secondary = new WBButton(QStringLiteral("Don't paste"), WBButton::Kind::secondary));
            return row;
        });
        screenshot(root.get(), QStringLiteral("WBButton-%1").arg(QLatin1String(c.name)));
        const QImage image = primary->grab().toImage();
        // Four pixels in at half height lies inside the button's edge and to the left of its
        // words, so the sample is pure fill.
        expectNear(image.pixelColor(4, image.height() / 2), c.primary, 2);
        const QImage plain = secondary->grab().toImage();
        // The secondary button has no accent of its own: it must match the ordinary button colour
        // of the palette for the same look.
        expectNear(plain.pixelColor(4, plain.height() / 2),
                   Palette::forLook(root->look()).color(QPalette::Button), 2);
    }
}

TEST(CardLook, FaintFillOrClearOutline) {
    for (bool highContrast : {false, true}) {
        SCOPED_TRACE(highContrast);
        LookRig rig;
        rig.prefs.setHighContrast(highContrast);
        Card *card = nullptr;
        auto root = rig.root([&] {
            card = new Card;
            card->setFixedSize(240, 120);
            return card;
        });
        // The card lies on its window's background.
        const QImage image = card->grab().toImage();
        const Look look = root->look();
        const QColor back = Palette::windowBackground(look);
        const QColor primary = Palette::primaryText(look);
        // The fill is the text colour laid thinly over the window: black at 0.045 over white would
        // give 244. High contrast uses a fainter fill, 0.02, and relies on the outline instead.
        const QColor filled = over(primary, highContrast ? 0.02 : 0.045, back);
        expectNear(image.pixelColor(120, 60), filled, 2);
        // The outline is blended over the fill, not over the bare window. Without high contrast
        // there is none, so the top row must equal the fill.
        const QColor edge = highContrast ? over(primary, 0.6, filled) : filled;
        // The middle of the top edge is sampled, well away from the rounded corners.
        expectNear(image.pixelColor(120, 0), edge, 4);
        EXPECT_EQ(Card::radius, 16);
    }
}

TEST(SymbolTable, EveryNameDrawsInTheGivenColour) {
    const QColor green = Accent::light();
    for (const QString &name : Symbols::names()) {
        SCOPED_TRACE(name.toStdString());
        const QPixmap pixmap = Symbols::pixmap(name, green, 24);
        ASSERT_FALSE(pixmap.isNull());
        const QImage image = pixmap.toImage();
        bool found = false;
        for (int y = 0; y < image.height() && !found; ++y) {
            for (int x = 0; x < image.width() && !found; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only fully opaque pixels count, since antialiased edges are part transparent.
                // One match in red and green is enough, and it ends both loops.
                found = c.alpha() == 255 && std::abs(c.red() - green.red()) <= 2 &&
                        std::abs(c.green() - green.green()) <= 2;
            }
        }
        EXPECT_TRUE(found);
    }
    // An unknown name gives a null pixmap and not a substitute drawing, so a caller can tell that
    // the symbol doesn't exist.
    EXPECT_TRUE(Symbols::pixmap(QStringLiteral("no.such.symbol"), green, 24).isNull());
    EXPECT_TRUE(Symbols::names().contains(QStringLiteral("gearshape")));
    EXPECT_TRUE(Symbols::names().contains(QStringLiteral("bell.badge")));
}

// A symbol on a filled button is drawn in white and must stay white.
TEST(SymbolTable, WhiteSymbolsStayWhite) {
    for (const QString &name : {QStringLiteral("qrcode"), QStringLiteral("plus"),
                                QStringLiteral("bell.and.waves.left.and.right")}) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = Symbols::pixmap(name, Qt::white, 24).toImage();
        int white = 0, dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Half-covered edge pixels are left out, so each pixel counted as dark is a solid
                // one drawn in the wrong colour.
                if (c.alpha() == 255)
                    (c.lightness() > 240 ? white : dark) += 1;
            }
        }
        // Without this an empty picture would pass, as it has no dark pixels either.
        EXPECT_GT(white, 0);
        EXPECT_EQ(dark, 0);
    }
}

} // namespace

namespace {

TEST(PanelWindow, ARootInASeeThroughWindowLeavesTheBackgroundToTheSurface) {
    LookRig rig;
    PanelSurface *surface = nullptr;
    // Built directly and not through rig.root, because the translucent attribute has to be set
    // before the window is first shown.
    WBRoot root(rig.kit, [&] {
        surface = new PanelSurface(12);
        surface->setFixedSize(160, 80);
        return surface;
    });
    root.setAttribute(Qt::WA_TranslucentBackground);
    root.show();
    LookRig::layOut(&root);
    // The whole root is grabbed, not just the surface. Had the root painted its own background,
    // the corner would be opaque and the middle would read 255 instead of about 219.
    const QImage image = root.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // outside the rounded corner
    EXPECT_NEAR(image.pixelColor(80, 40).alpha(), 219, 3);
}

} // namespace
