#pragma once

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class MoodCenter;
class Notifier;
class SourceFocus;

// Where a click on a Quelp notification goes: the time of the click for the paste guard, the
// frog's "seen", and the focuser, which brings the alert's source to the front from the
// notification's user info. Main thread only, apart from `lastClickAt`.
class ClickRouter : public QObject {
    Q_OBJECT
public:
    struct Services {
        Notifier *notifier = nullptr; // its click signal is listened to
        MoodCenter *moods = nullptr;
        SourceFocus *focus = nullptr; // may stay unset
        std::function<QDateTime()> clock;
    };
    explicit ClickRouter(Services services, QObject *parent = nullptr);

    void setSourceFocus(SourceFocus *focus) { m_services.focus = focus; }

    // A notification was clicked.
    void clicked(const QString &identifier, const QVariantMap &userInfo);

    // The time of the latest notification click, guarded by `clickLock`; read from any thread.
    static QMutex clickLock;
    static std::optional<QDateTime> lastClickAt();

private:
    Services m_services;
};
