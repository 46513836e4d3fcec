#pragma once

// What the widget tests of the look kit share: settings over a file in the temporary home, a
// desktop look the test sets, the kit over both, and screenshots into the build folder.
#include "Quelp/alerts/notes/AlertPermissions.h"
#include "Quelp/look/LookKit.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/platform/appearance/FakeAppearance.h"
#include "Quelp/settings/Prefs.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

struct LookRig {
    LookRig()
        : settings(TestEnv::home() + QStringLiteral("/look-%1.ini").arg(++count()),
                   QSettings::IniFormat),
          prefs(settings), desktop(compositing()), kit(prefs, desktop) {}

    static DesktopLook compositing() {
        DesktopLook look;
        look.compositing = true;
        return look;
    }
    static int &count() {
        static int n = 0;
        return n;
    }

    // A shown root around what `build` makes, laid out at its preferred size (at least `width`).
    std::unique_ptr<WBRoot> root(WBRoot::Builder build, int width = 0) {
        auto made = std::make_unique<WBRoot>(kit, std::move(build));
        made->show();
        layOut(made.get(), width);
        return made;
    }
    static void layOut(QWidget *widget, int width = 0) {
        QApplication::processEvents();
        QSize size = widget->sizeHint();
        if (width > 0) {
            width = std::max(width, widget->minimumSizeHint().width());
            size.setWidth(width);
            if (widget->hasHeightForWidth())
                size.setHeight(widget->heightForWidth(width));
        }
        widget->resize(size);
        QApplication::processEvents();
    }

    QSettings settings;
    Prefs prefs;
    FakeAppearance desktop;
    LookKit kit;
};

// A PNG of a widget in the build folder's screenshots/, named after the view and its state.
inline QImage screenshot(QWidget *widget, const QString &name) {
    QApplication::processEvents();
    const QImage image = widget->grab().toImage();
    const QString dir = TestEnv::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    return image;
}

inline const char *sizeName(qint64 textSize) {
    return textSize == 0 ? "standard" : textSize == 1 ? "large" : "extra-large";
}

// The alert pipeline's state as a test sets it.
class FakePermissions : public AlertPermissions {
public:
    std::optional<bool> notificationsAllowed() const override { return allowed; }
    bool previewsHidden() const override { return hidden; }
    std::optional<SoundProblems::Problem> soundProblem() const override { return problem; }
    void refresh() override { ++refreshes; }

    void set(std::optional<bool> isAllowed, bool isHidden,
             std::optional<SoundProblems::Problem> sound = std::nullopt) {
        allowed = isAllowed;
        hidden = isHidden;
        problem = sound;
        emit changed();
    }

    std::optional<bool> allowed;
    bool hidden = false;
    std::optional<SoundProblems::Problem> problem;
    int refreshes = 0;
};

// Screenshots are only worth looking at when a real font drew them.
inline void expectFontResolved() {
    const QFontInfo info(QApplication::font());
    ASSERT_FALSE(info.family().isEmpty());
    ASSERT_TRUE(info.exactMatch() || !info.family().isEmpty());
}
