#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One element of another application's accessibility tree: an opaque handle that only the tree
// that made it understands (on AT-SPI the application's bus name and the object path).
struct AxElement {
    QString owner;
    QString path;

    bool isNull() const { return owner.isEmpty(); }
    bool operator==(const AxElement &) const = default;
};

// The roles the program tells apart; every other role reads as `other`.
enum class AxRole {
    other,
    application,
    window,
    webArea,
    staticText,
    button,
    notification,
    heading
};

// The text attributes the program reads of an element.
enum class AxText {
    title,       // the element's name (a window's title, a button's label)
    value,       // the text it shows (a static text's content)
    description, // its longer description
    help,        // its help text or tool tip
};

// Reading the element trees of the other applications on the desktop. Every read either gives
// a value or none: a failed, refused or timed-out request and a value of the wrong kind all
// read as none. Reads block for at most the tree's request timeout and may be made from any
// thread; `trusted` never blocks.
class AccessibilityTree {
public:
    virtual ~AccessibilityTree() = default;

    // Whether the program may read other applications: the accessibility bus is up and
    // accessibility is switched on. The last known answer; never waits.
    virtual bool trusted() const = 0;

    // The application element of a process, none when the process is not on the bus.
    virtual std::optional<AxElement> application(qint64 pid) = 0;
    // Asks an application to build its accessibility tree when it only does so on request;
    // whether the request was taken.
    virtual bool requestTree(const AxElement &application) = 0;
    // The application element of the notification server, when it exposes one.
    virtual std::optional<AxElement> notificationServer() = 0;

    // An application's top-level windows, in order.
    virtual std::optional<QList<AxElement>> windows(const AxElement &application) = 0;
    virtual std::optional<QList<AxElement>> children(const AxElement &element) = 0;
    virtual std::optional<AxRole> role(const AxElement &element) = 0;
    virtual std::optional<QString> text(const AxElement &element, AxText attribute) = 0;
    virtual std::optional<bool> enabled(const AxElement &element) = 0;
    // Whether the element is on screen; an element off screen has no descendant on screen.
    virtual std::optional<bool> showing(const AxElement &element) = 0;
    // The element's action names; a press, click or activate action reads as "press".
    virtual std::optional<QStringList> actions(const AxElement &element) = 0;

    // The elements below `root` (the root itself not included) with one of `roles`, and when
    // `showingOnly` only those on screen, in tree order (depth first), at most `limit` (0: all):
    // one question to the application in place of a walk over its tree. None when the
    // application does not answer such questions; then only a walk finds them.
    virtual std::optional<QList<AxElement>>
    matches(const AxElement &root, const QList<AxRole> &roles, bool showingOnly, int limit) = 0;
};
