#pragma once

#include <QString>
#include <functional>

// What the paster tells the user when it cannot press the paste key itself.
class PasteNotice {
public:
    virtual ~PasteNotice() = default;
    // Brings this program forward and shows the message until the user closes it; `shown`
    // (may be unset) runs once the message's window is in front, while this program may
    // write the clipboard.
    virtual void show(const QString &message, const QString &details,
                      std::function<void()> shown = {}) = 0;
};

// Stand-in for tests.
class FakePasteNotice : public PasteNotice {
public:
    QString message;
    QString details;
    int shown = 0;
    void show(const QString &m, const QString &d, std::function<void()> whenShown) override {
        message = m;
        details = d;
        ++shown;
        if (whenShown)
            whenShown();
    }
};
