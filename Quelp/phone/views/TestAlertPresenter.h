#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What the test alert of the older ntfy set-up shows, from the alert pipeline's last phone
// result, the phone type and the view's own answer.
namespace TestAlertPresenter {

struct Input {
    std::optional<QString> lastResult; // the alert pipeline's last phone result
    bool forceQuestion = false;
    std::optional<bool> answer;
    QString phoneType;
};

struct Model {
    std::optional<QString> resultLine; // plain text
    bool question = false;
    bool success = false;
    QStringList fixIt; // marked lines after the heading; empty: no panel
    bool operator==(const Model &) const = default;
};

Model present(const Input &input);

} // namespace TestAlertPresenter
