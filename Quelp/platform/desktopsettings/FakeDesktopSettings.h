#pragma once

#include "Quelp/platform/desktopsettings/DesktopSettings.h"

#include <QList>

// Stand-in for tests: a chosen desktop and label, and a record of the pages asked for.
class FakeDesktopSettings : public DesktopSettings {
public:
    explicit FakeDesktopSettings(DesktopKind kind = DesktopKind::gnome,
                                 std::optional<QString> label = QStringLiteral("Accessibility"))
        : m_kind(kind), m_label(std::move(label)) {}

    DesktopKind kind() const override { return m_kind; }
    std::optional<QString> accessibilityLabel() const override { return m_label; }
    bool open(SettingsPlace place) override {
        opened.append(place);
        return m_kind != DesktopKind::other;
    }

    QList<SettingsPlace> opened;

private:
    DesktopKind m_kind;
    std::optional<QString> m_label;
};
