#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the phone test shows: the send button, the last result, the question, and the success
// line or the things to try, from the service's last result and the view's own answer.
namespace PhoneTestPresenter {

struct Input {
    std::optional<QString> lastResult; // the phone service's last test result
    bool forceQuestion = false;
    std::optional<bool> answer; // absent: not answered
    bool sending = false;
    bool playful = true;
};

struct Model {
    bool sendEnabled = true;
    std::optional<QString> resultLine; // plain text
    bool question = false;
    std::optional<QString> successLine;
    bool troubleshooting = false; // the heading and the five lines (PhoneViewTexts)
    bool operator==(const Model &) const = default;
};

Model present(const Input &input);

} // namespace PhoneTestPresenter
