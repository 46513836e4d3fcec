#pragma once

#include "Quelp/platform/safari/SafariExtensions.h"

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
        if (worker_.joinable())
            worker_.join();
    }

    void stateOf(const QString &extensionID, Completion completion) override {
        askedFor = extensionID;
        if (neverAnswers)
            return;
        if (!answerFromThread) {
            completion(state, error);
            return;
        }
        worker_ = std::thread([completion, s = state, e = error] { completion(s, e); });
    }

private:
    std::thread worker_;
};
