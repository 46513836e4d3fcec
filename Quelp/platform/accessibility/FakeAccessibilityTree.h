#pragma once

#include "Quelp/platform/accessibility/AccessibilityTree.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <atomic>
#include <functional>

// Stand-in for tests: element trees a test builds and changes, with reads that can be made to
// fail, a count of the reads answered, and a hook run before each read (to move a test clock
// or change the tree mid-walk). Safe to read from a worker thread while the test waits.
class FakeAccessibilityTree : public AccessibilityTree {
public:
    // One element; an absent field reads as none (a failed read).
    struct Node {
        std::optional<AxRole> role = AxRole::other;
        std::optional<QString> title;
        std::optional<QString> value;
        std::optional<QString> description;
        std::optional<QString> help;
        std::optional<bool> enabled;
        std::optional<QStringList> actions = QStringList();
        bool childrenFail = false;
        bool showing = true; // on screen (not scrolled out of view)
    };

    // Helpers for the shapes tests build most.
    static Node button(const QString &label, std::optional<bool> enabled = std::nullopt);
    static Node staticText(const QString &value);
    static Node webArea(const QString &title);
    static Node window(const QString &title);

    bool trusted() const override {
        ++m_trustQuestions;
        return m_trusted;
    }
    void setTrusted(bool trusted) { m_trusted = trusted; }
    // How often `trusted` was asked.
    int trustQuestions() const { return m_trustQuestions; }

    // A running application with its process id; its windows are its children.
    AxElement addApplication(qint64 pid);
    void removeApplication(qint64 pid);
    // Windows of this application read as failed.
    void setWindowsFail(qint64 pid, bool fail);
    void setNotificationServer(std::optional<qint64> pid);

    AxElement add(const AxElement &parent, const Node &node);
    // Adds a chain of `depth` plain elements under `parent`; returns the deepest.
    AxElement addChain(const AxElement &parent, int depth);
    void remove(const AxElement &element);
    void update(const AxElement &element, const std::function<void(Node &)> &change);

    std::optional<AxElement> application(qint64 pid) override;
    bool requestTree(const AxElement &application) override;
    std::optional<AxElement> notificationServer() override;
    std::optional<QList<AxElement>> windows(const AxElement &application) override;
    std::optional<QList<AxElement>> children(const AxElement &element) override;
    std::optional<AxRole> role(const AxElement &element) override;
    std::optional<QString> text(const AxElement &element, AxText attribute) override;
    std::optional<bool> enabled(const AxElement &element) override;
    std::optional<bool> showing(const AxElement &element) override;
    std::optional<QStringList> actions(const AxElement &element) override;
    std::optional<QList<AxElement>> matches(const AxElement &root, const QList<AxRole> &roles,
                                            bool showingOnly, int limit) override;
    // Whether `matches` is answered (as by AT-SPI's collection interface); on by default. Off,
    // the tree behaves like an application that can only be walked.
    void setAnswersMatches(bool answers) { m_answersMatches = answers; }
    int matchQueries() const { return m_matchQueries; }

    // Reads answered so far, and the applications asked to build their trees, in order.
    int reads() const { return m_reads; }
    QList<AxElement> treeRequests() const;
    // Run (without the tree's lock) before every read.
    void setReadHook(std::function<void()> hook) { m_hook = std::move(hook); }

private:
    struct Stored {
        Node node;
        QString parent;
        QList<QString> children;
    };
    void beforeRead();
    AxElement element(const QString &id) const { return {QStringLiteral("memory"), id}; }
    void removeLocked(const QString &id);
    void collectLocked(const QString &id, const QList<AxRole> &roles, bool showingOnly, int limit,
                       QList<AxElement> &into) const;

    mutable QMutex m_mutex;
    std::atomic<bool> m_trusted{true};
    mutable std::atomic<int> m_trustQuestions{0};
    std::atomic<int> m_reads{0};
    std::atomic<bool> m_answersMatches{true};
    std::atomic<int> m_matchQueries{0};
    std::function<void()> m_hook;
    QHash<QString, Stored> m_nodes;
    QHash<qint64, QString> m_apps;
    QSet<qint64> m_windowsFail;
    std::optional<qint64> m_notificationServer;
    QList<AxElement> m_treeRequests;
    int m_nextId = 0;
};
