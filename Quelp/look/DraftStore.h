#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

// What the user is typing in a window, kept outside the window's content so that a rebuild of
// the content (a high-contrast flip) or bringing the window forward again loses nothing. One
// entry per key (e.g. "editor"); a view writes its draft as it changes and reads it when built.
class DraftStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QVariant value(const QString &key) const { return m_values.value(key); }
    bool has(const QString &key) const { return m_values.contains(key); }
    // Whether the draft differs from what was last saved or started with.
    bool unsaved(const QString &key) const { return m_unsaved.value(key, false); }

    // A fresh draft: stored, not unsaved.
    void start(const QString &key, const QVariant &value);
    // The user changed the draft.
    void edit(const QString &key, const QVariant &value);
    // The draft was saved (or thrown away on purpose).
    void markSaved(const QString &key);
    void clear(const QString &key);

signals:
    void changed(const QString &key);

private:
    QHash<QString, QVariant> m_values;
    QHash<QString, bool> m_unsaved;
};
