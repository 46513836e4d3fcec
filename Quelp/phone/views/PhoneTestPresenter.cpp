/*
 * Derives the whole model afresh from the input and keeps nothing between calls.
 */
#include "Quelp/phone/views/PhoneTestPresenter.h"

#include "Quelp/phone/views/PhoneViewTexts.h"

namespace PhoneTestPresenter {

Model present(const Input &input) {
    Model model;
    model.sendEnabled = !input.sending;
    model.resultLine = input.lastResult;
    model.question = input.lastResult.has_value() || input.forceQuestion;
    // An absent optional equals neither true nor false, so until there is an answer both the
    // success line and the things to try stay away.
    if (input.answer == true)
        model.successLine = PhoneViewTexts::phoneTestSuccess(input.playful);
    model.troubleshooting = input.answer == false;
    return model;
}

} // namespace PhoneTestPresenter
