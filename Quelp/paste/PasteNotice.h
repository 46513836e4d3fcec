#pragma once

#include <QString>

// What the paster tells the user when it cannot press the paste key itself.
class PasteNotice {
public:
    virtual ~PasteNotice() = default;
    // Brings this program forward and shows the message until the user closes it.
    virtual void show(const QString &message, const QString &details) = 0;
};

// Stand-in for tests.
class FakePasteNotice : public PasteNotice {
public:
    QString message;
    QString details;
    int shown = 0;
    void show(const QString &m, const QString &d) override {
        message = m;
        details = d;
        ++shown;
    }
};
