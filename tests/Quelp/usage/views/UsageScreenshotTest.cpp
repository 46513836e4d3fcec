// Screenshots of the usage views for a person to look at (build/screenshots/): the empty cards,
// cards at each level and with a limit shown, compact and full, the explainer and the usage
// page, at the three text sizes, dark and high contrast, and in both voices where the words
// differ.
#include "Quelp/look/Card.h"
#include "Quelp/look/PanelSurface.h"
#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/usage/views/UsageIntro.h"
#include "Quelp/usage/views/UsageSettings.h"
#include "UsageViewRig.h"

#include <QVBoxLayout>
#include <functional>

namespace {

struct Variant {
    QString name;
    qint64 textSize;
    bool highContrast;
    bool dark;
    bool playful;
};

QList<Variant> variants(bool voices) {
    QList<Variant> list = {{"standard", 0, false, false, true},
                           {"large", 1, false, false, true},
                           {"extra-large", 2, false, false, true},
                           {"standard-dark", 0, false, true, true},
                           {"standard-high-contrast", 0, true, false, true},
                           {"extra-large-dark-high-contrast", 2, true, true, true}};
    if (voices) {
        for (Variant &variant : list)
            variant.name += "-playful";
        const int count = int(list.size());
        for (int i = 0; i < count; ++i) {
            Variant plain = list[i];
            plain.name.replace("-playful", "-plain");
            plain.playful = false;
            list.append(plain);
        }
    }
    return list;
}

using Fill = std::function<void(UsageViewRig &)>;
using Build = std::function<QWidget *(UsageViewRig &)>;

void shoot(const QString &name, const Fill &fill, const Build &build, int width, bool voices,
           int height = 0) {
    for (const Variant &variant : variants(voices)) {
        SCOPED_TRACE(variant.name.toStdString());
        UsageViewRig rig;
        DesktopLook desktop = LookRig::compositing();
        desktop.dark = variant.dark;
        rig.desktop.setLook(desktop);
        rig.prefs.setTextSize(variant.textSize);
        rig.prefs.setHighContrast(variant.highContrast);
        rig.prefs.setPlayful(variant.playful);
        fill(rig);
        auto root = rig.root([&] { return build(rig); }, width);
        if (height > 0)
            root->resize(width, height);
        const QImage image = screenshot(root.get(), name + '-' + variant.name);
        EXPECT_FALSE(image.isNull());
    }
}

// The three cards in a column, as the popover stacks them (compact) or the page's sections
// hold them (full).
Build column(bool compact) {
    return [compact](UsageViewRig &rig) -> QWidget * {
        auto *box = new QWidget;
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(compact ? 10 : 14);
        for (const UsageServiceID service : allUsageServices) {
            auto *card = new Card;
            card->add(new UsageCard(*rig.meter, service, compact, rig.setup()));
            layout->addWidget(card);
        }
        layout->addStretch();
        return box;
    };
}

void empty(UsageViewRig &) {}

// Claude at 50 % (green), ChatGPT at 85 % (yellow), Gemini at 96 % (red).
void levels(UsageViewRig &rig) {
    rig.learn(UsageServiceID::claude, 40, 20);
    rig.learn(UsageServiceID::chatgpt, 20, 17);
    rig.learn(UsageServiceID::gemini, 25, 24);
}

// Claude past its window limit (120 %) with its weekly limit reached just now; ChatGPT with a
// few messages and nothing learned; Gemini learned once and well below.
void limitShown(UsageViewRig &rig) {
    rig.learn(UsageServiceID::claude, 10, 12);
    rig.meter->recordLimitHit(UsageServiceID::claude, LimitScope::weekly, rig.now);
    for (int i = 0; i < 3; ++i)
        rig.meter->recordMessage(UsageServiceID::chatgpt, rig.now.addSecs(-600 * i));
    rig.learn(UsageServiceID::gemini, 30, 4);
}

} // namespace

TEST(UsageScreenshots, FontsResolve) {
    expectFontResolved();
}

TEST(UsageScreenshots, EmptyCards) {
    shoot("UsageCards-empty-compact", empty, column(true), 320, false);
    shoot("UsageCards-empty-full", empty, column(false), 620, false);
}

TEST(UsageScreenshots, CardsAtEachLevel) {
    shoot("UsageCards-levels-compact", levels, column(true), 320, false);
    shoot("UsageCards-levels-full", levels, column(false), 620, false);
}

TEST(UsageScreenshots, CardsWithALimitShown) {
    shoot("UsageCards-limit-compact", limitShown, column(true), 320, false);
    shoot("UsageCards-limit-full", limitShown, column(false), 620, false);
}

TEST(UsageScreenshots, Intro) {
    for (const bool open : {false, true}) {
        shoot(
            QString("UsageIntro-") + (open ? "open" : "closed"), empty,
            [open](UsageViewRig &) -> QWidget * {
                auto *box = new QWidget;
                auto *layout = new QVBoxLayout(box);
                layout->setContentsMargins(20, 20, 20, 20);
                auto *intro = new UsageIntro;
                intro->setOpen(open);
                layout->addWidget(intro);
                layout->addStretch();
                return box;
            },
            460, true);
    }
}

TEST(UsageScreenshots, SettingsPage) {
    const Build page = [](UsageViewRig &rig) -> QWidget * {
        return new UsageSettings(*rig.meter, rig.prefs, rig.setup(),
                                 [](QWidget *) { return false; });
    };
    // As the settings window frames it, and at full length to see every section.
    shoot("UsageSettings-empty", empty, page, 680, true, 600);
    shoot("UsageSettings-levels-whole", levels, page, 680, true, 1400);
}
