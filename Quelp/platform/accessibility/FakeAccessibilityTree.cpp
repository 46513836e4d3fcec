/*
 * Answers AccessibilityTree reads from a tree in memory that the caller builds and changes by
 * hand. The nodes lie in one map under string ids, each with the ids of its parent and children,
 * and an element's path is such an id. Each read looks the node up anew, so an element whose node
 * was removed reads as none. Reads call beforeRead() before they take m_mutex, which guards the
 * maps. An application is added first, and its windows and their content are then hung below it.
 */
#include "Quelp/platform/accessibility/FakeAccessibilityTree.h"

#include <QMutexLocker>

// Passing none for `enabled` makes a button whose state cannot be read. The action has the name
// that AtspiTree gives to press, click and activate alike.
FakeAccessibilityTree::Node FakeAccessibilityTree::button(const QString &label,
                                                          std::optional<bool> enabled) {
    Node node;
    node.role = AxRole::button;
    node.title = label;
    node.enabled = enabled;
    node.actions = QStringList{QStringLiteral("press")};
    return node;
}

// The text goes in the value alone; a title read does not give it.
FakeAccessibilityTree::Node FakeAccessibilityTree::staticText(const QString &value) {
    Node node;
    node.role = AxRole::staticText;
    node.value = value;
    return node;
}

FakeAccessibilityTree::Node FakeAccessibilityTree::webArea(const QString &title) {
    Node node;
    node.role = AxRole::webArea;
    node.title = title;
    return node;
}

FakeAccessibilityTree::Node FakeAccessibilityTree::window(const QString &title) {
    Node node;
    node.role = AxRole::window;
    node.title = title;
    return node;
}

// Pid 42 gets the id "app-42", which cannot meet the plain numbers add() hands out. Adding a pid
// again puts a node without children in place of the old one.
AxElement FakeAccessibilityTree::addApplication(qint64 pid) {
    QMutexLocker lock(&m_mutex);
    const QString id = QStringLiteral("app-%1").arg(pid);
    Node node;
    node.role = AxRole::application;
    m_nodes.insert(id, Stored{node, {}, {}});
    m_apps.insert(pid, id);
    return element(id);
}

// An unknown pid gives an empty id and changes nothing.
void FakeAccessibilityTree::removeApplication(qint64 pid) {
    QMutexLocker lock(&m_mutex);
    const QString id = m_apps.take(pid);
    if (!id.isEmpty())
        removeLocked(id);
}

// Kept by pid and apart from the nodes, so it can be set before the application is added and
// outlasts its removal.
void FakeAccessibilityTree::setWindowsFail(qint64 pid, bool fail) {
    QMutexLocker lock(&m_mutex);
    if (fail)
        m_windowsFail.insert(pid);
    else
        m_windowsFail.remove(pid);
}

void FakeAccessibilityTree::setNotificationServer(std::optional<qint64> pid) {
    QMutexLocker lock(&m_mutex);
    m_notificationServer = pid;
}

// The ids count up and are not reused, so an old element cannot come to mean a newer node. With an
// unknown parent the node is stored and can be read through the returned element, but no walk from
// above reaches it.
AxElement FakeAccessibilityTree::add(const AxElement &parent, const Node &node) {
    QMutexLocker lock(&m_mutex);
    const QString id = QString::number(++m_nextId);
    m_nodes.insert(id, Stored{node, parent.path, {}});
    if (m_nodes.contains(parent.path))
        m_nodes[parent.path].children.append(id);
    return element(id);
}

// Depth 3 hangs three default nodes below one another and returns the innermost; depth 0 returns
// `parent` itself. The lock is taken anew for each level, so another thread may see part of the
// chain.
AxElement FakeAccessibilityTree::addChain(const AxElement &parent, int depth) {
    AxElement at = parent;
    for (int i = 0; i < depth; ++i)
        at = add(at, Node{});
    return at;
}

void FakeAccessibilityTree::remove(const AxElement &element) {
    QMutexLocker lock(&m_mutex);
    removeLocked(element.path);
}

// The caller holds m_mutex. Children go first, and each takes itself out of its parent's list.
void FakeAccessibilityTree::removeLocked(const QString &id) {
    const auto it = m_nodes.constFind(id);
    if (it == m_nodes.constEnd())
        return;
    // A copy, because the recursion changes both the map and this node's own child list while the
    // loop runs.
    const Stored stored = *it;
    for (const QString &child : stored.children)
        removeLocked(child);
    if (m_nodes.contains(stored.parent))
        m_nodes[stored.parent].children.removeAll(id);
    m_nodes.remove(id);
}

// `change` runs while the lock is held, so it should touch only the node it is given. For an
// unknown element it is not called.
void FakeAccessibilityTree::update(const AxElement &element,
                                   const std::function<void(Node &)> &change) {
    QMutexLocker lock(&m_mutex);
    if (m_nodes.contains(element.path))
        change(m_nodes[element.path].node);
}

// Since the lock is not held yet, the hook can change the tree through the public methods, and the
// read that follows sees the change.
void FakeAccessibilityTree::beforeRead() {
    if (m_hook)
        m_hook();
    ++m_reads;
}

std::optional<AxElement> FakeAccessibilityTree::application(qint64 pid) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_apps.constFind(pid);
    if (it == m_apps.constEnd())
        return std::nullopt;
    return element(*it);
}

// Only records the request; it is not counted as a read and does not run the hook.
bool FakeAccessibilityTree::requestTree(const AxElement &application) {
    QMutexLocker lock(&m_mutex);
    m_treeRequests.append(application);
    return true;
}

QList<AxElement> FakeAccessibilityTree::treeRequests() const {
    QMutexLocker lock(&m_mutex);
    return m_treeRequests;
}

std::optional<AxElement> FakeAccessibilityTree::notificationServer() {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    // The pid may have been set before its application was added, or outlive it; both read as no
    // server.
    if (!m_notificationServer || !m_apps.contains(*m_notificationServer))
        return std::nullopt;
    return element(m_apps.value(*m_notificationServer));
}

std::optional<QList<AxElement>> FakeAccessibilityTree::windows(const AxElement &application) {
    {
        QMutexLocker lock(&m_mutex);
        // The failures are kept by pid while the caller gives an element, hence the search. A
        // failing read returns before beforeRead(), so it is neither counted nor hooked.
        for (auto it = m_apps.constBegin(); it != m_apps.constEnd(); ++it) {
            if (*it == application.path && m_windowsFail.contains(it.key()))
                return std::nullopt;
        }
    }
    return children(application);
}

std::optional<QList<AxElement>> FakeAccessibilityTree::children(const AxElement &element) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(element.path);
    // None means the read failed; a node without children gives an empty list.
    if (it == m_nodes.constEnd() || it->node.childrenFail)
        return std::nullopt;
    QList<AxElement> list;
    for (const QString &child : it->children)
        list.append(this->element(child));
    return list;
}

std::optional<AxRole> FakeAccessibilityTree::role(const AxElement &element) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(element.path);
    // None either for a removed element or for a node whose own role is none.
    return it == m_nodes.constEnd() ? std::nullopt : it->node.role;
}

std::optional<QString> FakeAccessibilityTree::text(const AxElement &element, AxText attribute) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(element.path);
    if (it == m_nodes.constEnd())
        return std::nullopt;
    switch (attribute) {
    case AxText::title:
        return it->node.title;
    case AxText::value:
        return it->node.value;
    case AxText::description:
        return it->node.description;
    case AxText::help:
        return it->node.help;
    }
    return std::nullopt;
}

std::optional<bool> FakeAccessibilityTree::enabled(const AxElement &element) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(element.path);
    return it == m_nodes.constEnd() ? std::nullopt : it->node.enabled;
}

std::optional<bool> FakeAccessibilityTree::showing(const AxElement &element) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(element.path);
    // The node holds a plain bool here, so unlike `enabled` it cannot be unreadable while the node
    // exists.
    return it == m_nodes.constEnd() ? std::nullopt : std::optional<bool>(it->node.showing);
}

std::optional<QStringList> FakeAccessibilityTree::actions(const AxElement &element) {
    beforeRead();
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(element.path);
    return it == m_nodes.constEnd() ? std::nullopt : it->node.actions;
}

std::optional<QList<AxElement>> FakeAccessibilityTree::matches(const AxElement &root,
                                                               const QList<AxRole> &roles,
                                                               bool showingOnly, int limit) {
    beforeRead();
    // Plays an application that does not answer such questions. The attempt counts as a read but
    // not as a match query.
    if (!m_answersMatches)
        return std::nullopt;
    ++m_matchQueries;
    QMutexLocker lock(&m_mutex);
    const auto it = m_nodes.constFind(root.path);
    if (it == m_nodes.constEnd())
        return std::nullopt;
    // Starting at the children leaves the root itself out of the result.
    QList<AxElement> found;
    for (const QString &child : it->children)
        collectLocked(child, roles, showingOnly, limit, found);
    return found;
}

void FakeAccessibilityTree::collectLocked(const QString &id, const QList<AxRole> &roles,
                                          bool showingOnly, int limit,
                                          QList<AxElement> &into) const {
    // Checked on entry, so once the list is full the remaining calls return at once. With limit 2
    // and five matches, the first two in tree order are kept.
    if (limit > 0 && into.size() >= limit)
        return;
    const auto it = m_nodes.constFind(id);
    if (it == m_nodes.constEnd())
        return;
    // The walk goes on below a node that does not match or is hidden. Hiding a node therefore does
    // not hide its descendants; the `showing` of each one counts.
    if (it->node.role && roles.contains(*it->node.role) && (it->node.showing || !showingOnly))
        into.append(element(id));
    for (const QString &child : it->children)
        collectLocked(child, roles, showingOnly, limit, into);
}
