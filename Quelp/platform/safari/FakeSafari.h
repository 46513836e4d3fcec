#pragma once

#include "Quelp/platform/safari/SafariExtensions.h"

#include <QList>
#include <QStringList>
#include <thread>

// Stand-in for tests: answers with the state and error it is given, from another thread when
// asked to, or never.
class FakeSafari : public SafariExtensions {
public:
    std::optional<State> state;
    std::optional<Error> error;
    bool neverAnswers = false;
    bool answerFromThread = false;
    QString askedFor;

    ~FakeSafari() override {
        if (m_worker.joinable())
            m_worker.join();
    }

    void stateOf(const QString &extensionID, Completion completion) override {
        askedFor = extensionID;
        if (neverAnswers)
            return;
        if (!answerFromThread) {
            completion(state, error);
            return;
        }
        if (m_worker.joinable()) // one answer at a time
            m_worker.join();
        m_worker = std::thread([completion, s = state, e = error] { completion(s, e); });
    }

    // Settings and messages: the error each answers with, and what was asked.
    std::optional<Error> settingsError;
    std::optional<Error> messageError;
    QStringList settingsShown;
    struct Message {
        QString name;
        QString extensionID;
        QVariantMap userInfo;
    };
    QList<Message> messages;

    void showSettings(const QString &extensionID, Done done) override {
        settingsShown << extensionID;
        if (!neverAnswers)
            done(settingsError);
    }
    void dispatchMessage(const QString &name, const QString &extensionID,
                         const QVariantMap &userInfo, Done done) override {
        messages.append({name, extensionID, userInfo});
        if (!neverAnswers)
            done(messageError);
    }

private:
    std::thread m_worker;
};
