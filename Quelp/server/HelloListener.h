#pragma once

#include "WimbleCore/browser/BrowserHello.h"

#include <QString>

// Told of every add-on hello after the local server stored it as that browser's last hello;
// `browser` is "safari" or "chrome". Called on the main thread. The browser connector listens
// here to finish pending connections.
class HelloListener {
public:
    virtual ~HelloListener() = default;
    virtual void helloArrived(const QString &browser, const BrowserHello &hello) = 0;
};
